/*
 * Fills a component from its JSON description by visiting the component's field table in order and
 * handing each entry to the `Read` overload for its kind. A `Read` looks up its key, converts and
 * checks what it finds, then calls the entry's setter; a problem is added to the error list and
 * the walk goes on with the next entry. A record opens a nested `Scope` without a `Reading`, which
 * makes its members mandatory and leaves its unknown keys to a check of their own. References are
 * only queued in `pending_` during the walk, so the objects and components must still exist when
 * `ResolveReferences` assigns them.
 */
#include "scene_data/field_walker.h"

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "scene_data/scene_actions.h"

namespace unpark {
namespace {

using Json = FieldWalker::Json;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Text is shown with its JSON quotes, so a number written as text stands out in a message: "5"
// appears as the text "5", while the number appears as plain 5.
std::string Describe(const Json& value) {
  if (value.is_string()) return "the text " + value.dump();
  if (value.is_number() || value.is_boolean()) return value.dump();
  if (value.is_array()) return "a list";
  return value.is_object() ? "an object" : "null";
}

std::string Join(const std::vector<std::string_view>& names) {
  std::string joined;
  for (std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
  return joined;
}

// Each alternative of the field variant must have a `key` of the same type, or the visit does not
// compile.
std::string_view KeyOf(const Field& field) {
  return std::visit([](const auto& described) { return described.key; }, field.described);
}

// No condition means the field is optional. A condition is asked while the component is still
// being filled, so it sees only what earlier entries of the table have set.
bool IsRequired(const FieldCondition& required, const FieldOwner& owner) {
  return required && required(owner);
}

// The component's own object, where a path of child names would start.
constexpr std::string_view kOwnObject = ".";

template <typename T>
std::string Shown(T number) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(number);
  } else {
    std::ostringstream text;
    text << number;
    return text.str();
  }
}

// What is wrong with `number` under the field's sign and bounds, or nothing.
template <typename T>
std::optional<std::string> BrokenBound(const ValueField<T>& field, T number) {
  // The negated comparison refuses zero, and also NaN, for which no ordering comparison is true.
  if (field.sign == Sign::Positive && !(number > T{0})) {
    return "must be above 0, found " + Shown(number);
  }
  if (field.sign == Sign::NonNegative && number < T{0}) {
    return "cannot be negative, found " + Shown(number);
  }
  // Both ends belong to the range: with bounds 0 to 1, the value 1 passes and 1.5 gives "must be
  // from 0 to 1, found 1.5".
  if (field.bounds && (number < field.bounds->min || number > field.bounds->max)) {
    return "must be from " + Shown(field.bounds->min) + " to " + Shown(field.bounds->max) +
           ", found " + Shown(number);
  }
  return std::nullopt;
}

// A vector takes its field's sign for each of its values.
template <typename V>
std::optional<std::string> BrokenSign(const ValueField<V>& field, V vector) {
  // The message shows the whole vector, not just the failing value: [1, 0, 2] under
  // `Sign::Positive` stops at index 1 and ends in "found [1, 0, 2]".
  const auto shown = [&] {
    std::string text;
    for (int i = 0; i < V::length(); ++i) text += (i ? ", " : "[") + Shown(vector[i]);
    return text + "]";
  };
  for (int i = 0; i < V::length(); ++i) {
    if (field.sign == Sign::Positive && !(vector[i] > 0)) {
      return "each value must be above 0, found " + shown();
    }
    if (field.sign == Sign::NonNegative && vector[i] < 0) {
      return "no value can be negative, found " + shown();
    }
  }
  return std::nullopt;
}

// A function-local static, because `catalogues_` is a reference and needs an object that outlives
// the walker even when the caller passes no catalogues.
const SceneCatalogues& MeshesAlone() {
  static const SceneCatalogues meshes;
  return meshes;
}

}  // namespace

FieldWalker::FieldWalker(JsonAssetReader& json, const Materials& materials, TypeNamer type_name,
                         HookSink hooks, const SceneCatalogues* catalogues)
    : json_(json),
      materials_(materials),
      catalogues_(catalogues ? *catalogues : MeshesAlone()),
      type_name_(std::move(type_name)),
      hooks_(std::move(hooks)) {}

// Where the fields being read live: the component's description, or one record inside it
// (`reading` is null there, and every member is required).
struct FieldWalker::Scope {
  const Json& object;
  std::string path;
  FieldOwner owner;
  // Where relative references start and what actions are made for; nested records keep the
  // component's object here.
  GameObject& from;
  Reading* reading = nullptr;

  std::string At(std::string_view key) const { return JsonAssetReader::Join(path, key); }
};

// The scope points back at `reading`, so the keys looked up here join those read directly through
// `Member`, `Bool` or `Text` in the one `known` list.
void FieldWalker::Walk(Reading& reading, const ComponentFields& fields) {
  Scope scope{reading.description, reading.path, FieldOwner{reading.component, nullptr},
              reading.object, &reading};
  WalkFields(scope, fields);
}

// The table's order matters: rules, conditions and checks see the values set by entries before
// them. A failed entry does not end the loop, so one pass can report several problems.
void FieldWalker::WalkFields(Scope& scope, const std::vector<Field>& fields) {
  for (const Field& field : fields) {
    std::visit([&](const auto& described) { Read(scope, described); }, field.described);
  }
}

const Json* FieldWalker::Member(Reading& reading, std::string_view key, bool required) {
  // Recorded before the lookup, so a key that is absent still counts as known and appears in the
  // "it knows" list. Only a view is stored: the characters of `key` must outlive the reading.
  reading.known.push_back(key);
  const auto it = reading.description.find(key);
  if (it != reading.description.end()) return &*it;
  if (required)
    json_.Error(reading.At(key), "missing; a " + std::string(reading.type) + " needs it");
  return nullptr;
}

// An absent key and a value of the wrong type both give nothing, but only the second adds an
// error.
std::optional<bool> FieldWalker::Bool(Reading& reading, std::string_view key) {
  const Json* value = Member(reading, key);
  return value ? Convert<bool>(*value, reading.At(key)) : std::nullopt;
}

std::optional<std::string> FieldWalker::Text(Reading& reading, std::string_view key) {
  const Json* value = Member(reading, key);
  return value ? json_.String(*value, reading.At(key)) : std::nullopt;
}

// Call this after the walk and after any direct reads, since a key not yet asked for would be
// reported as unknown. "type" is in the list from the start and so passes.
void FieldWalker::ReportUnknownFields(const Reading& reading) {
  const std::vector<std::string_view>& known = reading.known;
  for (const auto& [key, value] : reading.description.items()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    json_.Error(reading.At(key), "unknown field " + Quoted(key) + " of a " +
                                     std::string(reading.type) + "; it knows " + Join(known));
  }
}

// Inside a record the `required` condition is ignored and the key is not added to `known`. Callers
// treat null as "skip this field" and add no error themselves.
const Json* FieldWalker::Lookup(Scope& scope, std::string_view key,
                                const FieldCondition& required) {
  if (!scope.reading) return json_.Member(scope.object, scope.path, key, /*required=*/true);
  return Member(*scope.reading, key, IsRequired(required, scope.owner));
}

// The branch is chosen at compile time. The closing `static_assert` makes a newly added value type
// fail to compile until it gets a branch, instead of being read as an `Ease`.
template <typename T>
std::optional<T> FieldWalker::Convert(const Json& value, const std::string& at) {
  if constexpr (std::is_same_v<T, bool>) {
    if (value.is_boolean()) return value.get<bool>();
    json_.Error(at, "expected true or false, found " + Describe(value));
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, int>) {
    return json_.Int(value, at);
  } else if constexpr (std::is_same_v<T, float>) {
    return json_.Float(value, at);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return json_.Vector(value, at);
  } else if constexpr (std::is_same_v<T, Vec2Int>) {
    return json_.Cell(value, at);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    // The shape is tested first, so [1, "2"] gets one message for the whole field. A number that
    // `Float` then refuses is reported with its own index in the path.
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
      const std::optional<float> x =
          json_.Float(value[0], JsonAssetReader::Join(at, std::size_t{0}));
      const std::optional<float> y =
          json_.Float(value[1], JsonAssetReader::Join(at, std::size_t{1}));
      // Tested only after both numbers are read, so problems in both are reported in one go.
      if (!x || !y) return std::nullopt;
      return Vec2(*x, *y);
    }
    json_.Error(at, "expected two numbers [x, y], found " + Describe(value));
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, Color>) {
    return json_.Colour(value, at);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json_.String(value, at);
  } else {
    static_assert(std::is_same_v<T, Ease>);
    return json_.Easing(value, at);
  }
}

// The tests run from type to sign and bounds, then rules, then names, and the first failure
// returns. The setter is the last step, so a refused value leaves the component's default in
// place.
template <typename T>
void FieldWalker::Read(Scope& scope, const ValueField<T>& field) {
  const Json* value = Lookup(scope, field.key, field.required);
  if (!value) return;
  const std::string at = scope.At(field.key);
  const std::optional<T> read = Convert<T>(*value, at);
  if (!read) return;
  std::optional<std::string> broken;
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
    broken = BrokenBound(field, *read);
  } else if constexpr (std::is_same_v<T, Vec2Int> || std::is_same_v<T, Vec2> ||
                       std::is_same_v<T, Vec3>) {
    broken = BrokenSign(field, *read);
  }
  if (broken) {
    json_.Error(at, *broken);
    return;
  }
  // Rules also get the owner, so they can compare the value with fields set earlier. Only the
  // first broken rule is reported.
  for (const FieldRule<T>& rule : field.rules) {
    if (rule.holds(scope.owner, *read)) continue;
    json_.Error(at, rule.message);
    return;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    const NameCatalogue* names = field.names ? catalogues_.For(*field.names) : nullptr;
    // An empty name passes, and so does any name when there is no catalogue for the field's list.
    if (names && !read->empty() && !names->Contains(*read)) {
      json_.Error(at, names->Unknown(*read));
      return;
    }
  }
  field.set(scope.owner, *read);
}

void FieldWalker::Read(Scope& scope, const MaterialField& field) {
  const Json* value = Lookup(scope, field.key, field.required);
  if (!value) return;
  const std::string at = scope.At(field.key);
  const std::optional<std::string> name = json_.String(*value, at);
  if (!name) return;
  // A material present in the map with a null pointer counts as found: no error is added here and
  // the setter receives the null.
  const auto found = materials_.find(*name);
  if (found == materials_.end()) {
    json_.Error(at, "no material " + Quoted(*name) + " in this file's \"materials\"");
    return;
  }
  field.set(scope.owner, found->second);  // none when the material itself is broken
}

void FieldWalker::Read(Scope& scope, const ReferenceField& field) {
  const Json* value = Lookup(scope, field.key, field.required);
  if (!value) return;
  const std::string at = scope.At(field.key);
  if (const auto reference = ReferencePath(*value, at)) {
    // `owner` and `assign` are captured by value because the scope is gone by the time the
    // reference is resolved.
    Defer(scope, *reference, at, field.target,
          [owner = scope.owner, assign = field.assign](GameObject& target) {
            return assign(owner, target);
          });
  }
}

void FieldWalker::Read(Scope& scope, const ReferenceListField& field) {
  const Json* list = Lookup(scope, field.key, field.required);
  if (!list) return;
  const std::string at = scope.At(field.key);
  if (!list->is_array()) {
    json_.Error(at, "expected a list of object paths, found " + Describe(*list));
    return;
  }
  // The slots are made up front so that each later assignment can go to its own index. Of three
  // paths whose second is empty, slots 0 and 2 are assigned and slot 1 stays as `resize` made it.
  field.resize(scope.owner, list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string element = JsonAssetReader::Join(at, i);
    if (const auto reference = ReferencePath((*list)[i], element)) {
      Defer(scope, *reference, element, field.target,
            [owner = scope.owner, assign = field.assign, i](GameObject& target) {
              return assign(owner, i, target);
            });
    }
  }
}

void FieldWalker::Read(Scope& scope, const ActionListField& field) {
  ActionList actions;
  // No condition is passed, so a component may leave the list out. The code below still runs then
  // and hands on an empty list of actions.
  const Json* list = Lookup(scope, field.key, nullptr);
  const std::string at = scope.At(field.key);
  if (list && !list->is_array()) {
    json_.Error(at, "expected a list of action names, found " + Describe(*list));
    // Treated as absent from here on, so the setter or the hook still gets its empty list.
    list = nullptr;
  }
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const std::string element = JsonAssetReader::Join(at, i);
    const auto name = json_.String((*list)[i], element);
    if (!name) continue;
    if (auto action = SceneActions::Make(*name, scope.from)) {
      actions.push_back(std::move(*action));
    } else {
      json_.Error(element, "unknown action " + Quoted(*name) +
                               "; known actions: " + Join(SceneActions::Names()));
    }
  }
  // The setter comes first; the scene hook is used only by fields without one.
  if (field.set) {
    field.set(scope.owner, std::move(actions));
  } else if (hooks_) {
    // The closure owns the actions, so it can run after this call has returned. It runs them in
    // the order of the list and does not use them up.
    hooks_(field.sceneHook, [actions = std::move(actions)] {
      for (const auto& action : actions) action();
    });
  }
}

// Compares a record's keys with its whole member table, as records keep no `known` list. The
// "type" that a component accepts by itself is therefore unknown here unless the table has it.
void FieldWalker::ReportUnknownMembers(const Json& record, const std::string& at,
                                       std::string_view noun, const std::vector<Field>& members) {
  std::vector<std::string_view> keys;
  for (const Field& member : members) keys.push_back(KeyOf(member));
  for (const auto& [key, unused] : record.items()) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    json_.Error(JsonAssetReader::Join(at, key), "unknown field " + Quoted(key) + " of " +
                                                    std::string(noun) + "; it knows " + Join(keys));
  }
}

void FieldWalker::Read(Scope& scope, const RecordField& field) {
  const Json* record = Lookup(scope, field.key, field.required);
  const std::string at = scope.At(field.key);
  if (!record || !json_.Object(*record, at)) return;
  ReportUnknownMembers(*record, at, field.noun, field.members);
  // `field.record` supplies the place the members' setters write to, while the component stays the
  // same. The `reading` pointer is left null, which is what makes the members required.
  Scope inner{*record, at, FieldOwner{scope.owner.component, field.record(scope.owner)},
              scope.from};
  WalkFields(inner, field.members);
}

void FieldWalker::Read(Scope& scope, const RecordListField& field) {
  const Json* list = Lookup(scope, field.key, nullptr);
  if (!list) return;
  const std::string at = scope.At(field.key);
  if (!list->is_array()) {
    json_.Error(at,
                "expected a list of " + std::string(field.plural) + ", found " + Describe(*list));
    return;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string element = JsonAssetReader::Join(at, i);
    const Json& record = (*list)[i];
    if (!json_.Object(record, element)) continue;
    ReportUnknownMembers(record, element, field.noun, field.members);
    // Counted after the unknown members were reported, so a stray key alone does not cost the
    // record its place; an error in reading a member does.
    const std::size_t errors_before = json_.errorCount();
    // The record is appended before it is read because the setters need somewhere to write. If the
    // second of three records has a bad member, it is appended, partly filled and dropped again,
    // and the list ends with the first and third.
    Scope inner{record, element, FieldOwner{scope.owner.component, field.append(scope.owner)},
                scope.from};
    WalkFields(inner, field.members);
    if (json_.errorCount() != errors_before) field.dropLast(scope.owner);
  }
}

// A check reads no value; it judges the owner as filled so far, so it belongs after the fields it
// looks at. A failure only adds an error: the values already set stay.
void FieldWalker::Read(Scope& scope, const CheckField& field) {
  if (field.onlyWhenGiven && !scope.object.contains(field.key)) return;
  if (!field.holds(scope.owner)) json_.Error(scope.At(field.key), field.message);
}

// An empty path would quietly point a field at the component's own object.
std::optional<std::string> FieldWalker::ReferencePath(const Json& value, const std::string& at) {
  std::optional<std::string> path = json_.String(value, at);
  if (path && path->empty()) {
    json_.Error(at,
                "an empty path names no object; \".\" is the component's own object, and a "
                "field with no object is left out");
    return std::nullopt;
  }
  return path;
}

// `type` serves the error message alone; whether the target fits is decided later by what `assign`
// returns.
void FieldWalker::Defer(Scope& scope, std::string reference, std::string at, std::type_index type,
                        std::function<bool(GameObject&)> assign) {
  pending_.push_back(
      {&scope.from, std::move(reference), std::move(at), std::move(assign), type_name_(type)});
}

GameObject* FieldWalker::Resolve(GameObject& from, std::string_view path,
                                 const std::vector<GameObject*>& roots) {
  if (path == kOwnObject) return &from;
  if (!path.starts_with('/')) return FindByPath(from, path);
  path.remove_prefix(1);
  // For "/Field/Roads/TopRoad" the slash is found at 5, giving the root name "Field" and the rest
  // "Roads/TopRoad", which is searched below that root.
  const std::size_t slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  for (GameObject* root : roots) {
    // The first root with the name decides: if the rest of the path is not found below it, later
    // roots of the same name are not tried.
    if (root == nullptr || root->name() != root_name) continue;
    if (slash == std::string_view::npos) return root;
    // A trailing slash with nothing after it names no object: "/Field" gives the root, "/Field/"
    // gives null.
    return path.size() > slash + 1 ? FindByPath(*root, path.substr(slash + 1)) : nullptr;
  }
  return nullptr;
}

// Run this once all objects of the file are built. A path that finds nothing and a target that
// lacks the wanted part are reported differently, and neither stops the remaining references.
void FieldWalker::ResolveReferences(const std::vector<GameObject*>& roots) {
  for (PendingReference& pending : pending_) {
    GameObject* target = Resolve(*pending.from, pending.reference, roots);
    if (!target) {
      json_.Error(pending.json_path, "no object " + Quoted(pending.reference) +
                                         (pending.reference.starts_with('/')
                                              ? std::string(" among the file's objects")
                                              : " below " + Quoted(pending.from->name())));
    } else if (!pending.assign(*target)) {
      json_.Error(pending.json_path, Quoted(pending.reference) + " has no " + pending.type_name);
    }
  }
  // Emptied so that another call neither assigns again nor repeats the errors.
  pending_.clear();
}

}  // namespace unpark
