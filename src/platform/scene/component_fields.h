#pragma once

// The scene-data fields of a component, described beside its class:
//
//   const ComponentFields& Rigidbody::Fields() {
//     static const ComponentFields fields{
//         field::Flag("isKinematic", &Rigidbody::SetKinematic),
//         field::Number("mass", &Rigidbody::SetMass).Positive(),
//     };
//     return fields;
//   }
//
// A field names its JSON key and where its value goes: a member, a setter, or a function
// taking the owner and the value. A field left out of the data keeps the component's own
// default, so the defaults stay beside the members they belong to. Fields are read in
// table order, and a field that depends on another (`RequiredWhen`, a `Must` that looks at
// the component, a `Check`) sees every field above it already applied.
//
// A number, whole or not, can be held `Positive`, `NonNegative` or `Within` a lowest and
// highest value; `Must` adds any other rule with its message. A text can be held `NameIn`
// one of the lists of names the game knows (its meshes, sprites, clips): a name that is on
// none is refused with the nearest known one.
//
// The table is data only: the scene builder reads the JSON, walks the table and reports
// every problem (wrong type, bad value, missing, bad reference) with its JSON path. A value
// that breaks a rule is reported and not applied.
//
// Kinds of field:
//   Flag, Int, Number, Vector ([x, y, z]), Pixels ([width, height]), Point ([x, y]),
//                Colour ([r, g, b, a], each 0..1), Text, Easing (a name or its value)
//   MaterialName   the name of one of the file's "materials"
//   Reference      a path of child names below the component's object ("Body/Mesh", "."
//                  for the object itself, "/Root/Child" from the file's root objects; ""
//                  names nothing and is refused: a field with no target is left out);
//                  it points at the object, its transform or its component of the field's
//                  type, once the whole file exists
//   ReferenceList  a list of such paths
//   Actions        a list of scene action names, run in order; `SceneHook` hands them to
//                  the scene builder's hook of that name instead of the component
//   Record         an object of member fields read into a member struct; every member of
//                  a record is required
//   RecordList     a list of such objects appended to a vector member; a record that has
//                  any problem is left out. Its records hold values, not references.
//   Check          a rule over the whole component, reported against a key

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "core/easing.h"
#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace unpark {

class Material;

// What a field writes into: the component being read and, for a member of a record, the
// record.
struct FieldOwner {
  Component* component = nullptr;
  void* record = nullptr;
};

// None: the field is optional.
using FieldCondition = std::function<bool(const FieldOwner&)>;

// A number, whole or not, that must be above 0 ("must be above 0") or at least 0 ("cannot
// be negative").
enum class Sign { Any, Positive, NonNegative };

// The lowest and highest value a number may take, both allowed ("must be from 0 to 100").
template <class T>
struct Bounds {
  T min;
  T max;
};

// The lists of names a text field may be held to; the scene's loader has the lists
// (platform/scene/name_catalogue.h). An empty text names nothing and is not looked up.
enum class NameList { Mesh, Sprite, SoundClip };

template <class T>
struct FieldRule {
  std::function<bool(const FieldOwner&, const T&)> holds;
  std::string message;  // what the designer reads when it does not hold
};

template <class T>
struct ValueField {
  std::string_view key;
  FieldCondition required;
  Sign sign = Sign::Any;
  std::optional<Bounds<T>> bounds;  // numbers only
  std::optional<NameList> names;    // texts only
  std::vector<FieldRule<T>> rules;
  std::function<void(const FieldOwner&, const T&)> set;
};

struct MaterialField {
  std::string_view key;
  FieldCondition required;
  std::function<void(const FieldOwner&, std::shared_ptr<Material>)> set;
};

struct ReferenceField {
  std::string_view key;
  FieldCondition required;
  std::type_index target;  // GameObject, Transform or a component type
  // Points the field at `object`; false when the object lacks what the field needs.
  std::function<bool(const FieldOwner&, GameObject& object)> assign;
};

struct ReferenceListField {
  std::string_view key;
  FieldCondition required;
  std::type_index target;
  std::function<void(const FieldOwner&, std::size_t count)> resize;
  std::function<bool(const FieldOwner&, std::size_t index, GameObject& object)> assign;
};

using ActionList = std::vector<std::function<void()>>;

struct ActionListField {
  std::string_view key;
  std::function<void(const FieldOwner&, ActionList)> set;  // none for a scene hook
  std::string_view sceneHook;
};

struct Field;

struct RecordField {
  std::string_view key;
  FieldCondition required;
  std::string_view noun;  // "a route entry", for unknown members
  std::function<void*(const FieldOwner&)> record;
  std::vector<Field> members;
};

struct RecordListField {
  std::string_view key;
  std::string_view noun;                           // "a movement step"
  std::string_view plural;                         // "movement steps"
  std::function<void*(const FieldOwner&)> append;  // a new default record, at the end
  std::function<void(const FieldOwner&)> dropLast;
  std::vector<Field> members;
};

struct CheckField {
  std::string_view key;  // where the problem is reported
  bool onlyWhenGiven = false;
  FieldCondition holds;
  std::string message;
};

struct Field {
  using Description =
      std::variant<ValueField<bool>, ValueField<int>, ValueField<float>, ValueField<Vec3>,
                   ValueField<Vec2Int>, ValueField<Vec2>, ValueField<Color>,
                   ValueField<std::string>, ValueField<Ease>, MaterialField, ReferenceField,
                   ReferenceListField, ActionListField, RecordField, RecordListField, CheckField>;
  Description described;
};

using ComponentFields = std::vector<Field>;

namespace field {
namespace detail {

template <class Member>
struct OwnerOf;
template <class Owner, class T>
struct OwnerOf<T Owner::*> {
  using type = Owner;
};

// The owner named explicitly, else the class of the member or setter.
template <class Owner, class Set>
using OwnerFor = typename std::conditional_t<std::is_void_v<Owner>, OwnerOf<Set>,
                                             std::type_identity<Owner>>::type;

template <class Owner>
Owner& Of(const FieldOwner& owner) {
  if constexpr (std::is_base_of_v<Component, Owner>) {
    return static_cast<Owner&>(*owner.component);
  } else {
    return *static_cast<Owner*>(owner.record);
  }
}

template <class Owner, class T, class Set>
std::function<void(const FieldOwner&, const T&)> Setter(Set set) {
  return [set](const FieldOwner& owner, const T& value) {
    if constexpr (std::is_member_object_pointer_v<Set>) {
      Of<Owner>(owner).*set = value;
    } else {
      std::invoke(set, Of<Owner>(owner), value);
    }
  };
}

template <class Owner, class Holds>
FieldCondition Condition(Holds holds) {
  return [holds](const FieldOwner& owner) { return holds(std::as_const(Of<Owner>(owner))); };
}

inline bool Always(const FieldOwner&) {
  return true;
}

template <class T>
T* Part(GameObject& object) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return &object;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return &object.transform();
  } else {
    return object.GetComponent<T>();
  }
}

// `Required` and `RequiredWhen` for every builder that can be required.
template <class Owner, class Self>
class Requirable {
 public:
  Self& Required() {
    Self& self = static_cast<Self&>(*this);
    self.described().required = Always;
    return self;
  }
  // Required when `holds(owner)`, as read so far.
  template <class Holds>
  Self& RequiredWhen(Holds holds) {
    Self& self = static_cast<Self&>(*this);
    self.described().required = Condition<Owner>(holds);
    return self;
  }
};

}  // namespace detail

template <class Owner, class T>
class ValueBuilder : public detail::Requirable<Owner, ValueBuilder<Owner, T>> {
 public:
  ValueBuilder(std::string_view key, std::function<void(const FieldOwner&, const T&)> set) {
    described_.key = key;
    described_.set = std::move(set);
  }
  ValueBuilder& Positive() {
    described_.sign = Sign::Positive;
    return *this;
  }
  ValueBuilder& NonNegative() {
    described_.sign = Sign::NonNegative;
    return *this;
  }
  ValueBuilder& Within(T min, T max) requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    described_.bounds = Bounds<T>{min, max};
    return *this;
  }
  ValueBuilder& NameIn(NameList list) requires(std::is_same_v<T, std::string>) {
    described_.names = list;
    return *this;
  }
  // `holds` takes the value, or the owner as read so far and the value.
  template <class Holds>
  ValueBuilder& Must(Holds holds, std::string message) {
    described_.rules.push_back(
        {[holds](const FieldOwner& owner, const T& value) {
           if constexpr (std::is_invocable_v<Holds, const Owner&, const T&>) {
             return holds(std::as_const(detail::Of<Owner>(owner)), value);
           } else {
             return holds(value);
           }
         },
         std::move(message)});
    return *this;
  }
  ValueField<T>& described() { return described_; }
  operator Field() const { return Field{described_}; }

 private:
  ValueField<T> described_;
};

template <class Owner, class Description>
class DescriptionBuilder
    : public detail::Requirable<Owner, DescriptionBuilder<Owner, Description>> {
 public:
  explicit DescriptionBuilder(Description described) : described_(std::move(described)) {}
  Description& described() { return described_; }
  operator Field() const { return Field{described_}; }

 private:
  Description described_;
};

#define UNPARK_VALUE_FIELD(Name, Type)                                                   \
  template <class Owner = void, class Set>                                               \
  ValueBuilder<detail::OwnerFor<Owner, Set>, Type> Name(std::string_view key, Set set) { \
    using O = detail::OwnerFor<Owner, Set>;                                              \
    return ValueBuilder<O, Type>(key, detail::Setter<O, Type>(set));                     \
  }
UNPARK_VALUE_FIELD(Flag, bool)
UNPARK_VALUE_FIELD(Int, int)
UNPARK_VALUE_FIELD(Number, float)
UNPARK_VALUE_FIELD(Vector, Vec3)
UNPARK_VALUE_FIELD(Pixels, Vec2Int)
UNPARK_VALUE_FIELD(Point, Vec2)
UNPARK_VALUE_FIELD(Colour, Color)
UNPARK_VALUE_FIELD(Text, std::string)
UNPARK_VALUE_FIELD(Easing, Ease)
#undef UNPARK_VALUE_FIELD

template <class Owner = void, class Set>
DescriptionBuilder<detail::OwnerFor<Owner, Set>, MaterialField> MaterialName(std::string_view key,
                                                                             Set set) {
  using O = detail::OwnerFor<Owner, Set>;
  return DescriptionBuilder<O, MaterialField>(
      MaterialField{key, nullptr, detail::Setter<O, std::shared_ptr<Material>>(set)});
}

template <class Owner, class T>
DescriptionBuilder<Owner, ReferenceField> Reference(std::string_view key, T* Owner::*member) {
  return DescriptionBuilder<Owner, ReferenceField>(ReferenceField{
      key, nullptr, typeid(T), [member](const FieldOwner& owner, GameObject& object) {
        T*& part = detail::Of<Owner>(owner).*member;
        part = detail::Part<T>(object);
        return part != nullptr;
      }});
}

template <class Owner, class T>
DescriptionBuilder<Owner, ReferenceListField> ReferenceList(std::string_view key,
                                                            std::vector<T*> Owner::*member) {
  return DescriptionBuilder<Owner, ReferenceListField>(
      ReferenceListField{key, nullptr, typeid(T),
                         [member](const FieldOwner& owner, std::size_t count) {
                           (detail::Of<Owner>(owner).*member).assign(count, nullptr);
                         },
                         [member](const FieldOwner& owner, std::size_t index, GameObject& object) {
                           T*& part = (detail::Of<Owner>(owner).*member).at(index);
                           part = detail::Part<T>(object);
                           return part != nullptr;
                         }});
}

template <class Owner>
Field Actions(std::string_view key, ActionList Owner::*member) {
  return Field{ActionListField{key,
                               [member](const FieldOwner& owner, ActionList actions) {
                                 detail::Of<Owner>(owner).*member = std::move(actions);
                               },
                               {}}};
}

// Actions the scene builder keeps under `hook` and runs when the scene calls it.
inline Field SceneHook(std::string_view key, std::string_view hook) {
  return Field{ActionListField{key, nullptr, hook}};
}

template <class Owner, class R>
DescriptionBuilder<Owner, RecordField> Record(std::string_view key, R Owner::*member,
                                              std::string_view noun, std::vector<Field> members) {
  return DescriptionBuilder<Owner, RecordField>(RecordField{
      key, nullptr, noun,
      [member](const FieldOwner& owner) -> void* { return &(detail::Of<Owner>(owner).*member); },
      std::move(members)});
}

template <class Owner, class R>
Field RecordList(std::string_view key, std::vector<R> Owner::*member, std::string_view noun,
                 std::string_view plural, std::vector<Field> members) {
  return Field{RecordListField{
      key, noun, plural,
      [member](const FieldOwner& owner) -> void* {
        return &(detail::Of<Owner>(owner).*member).emplace_back();
      },
      [member](const FieldOwner& owner) { (detail::Of<Owner>(owner).*member).pop_back(); },
      std::move(members)}};
}

// `holds(component)` must be true once the fields above it are read; else `message` is
// reported at `key` (only when the data gives `key`, with `onlyWhenGiven`).
template <class Owner, class Holds>
Field Check(std::string_view key, Holds holds, std::string message, bool onlyWhenGiven = false) {
  return Field{CheckField{key, onlyWhenGiven, detail::Condition<Owner>(holds), std::move(message)}};
}

}  // namespace field
}  // namespace unpark
