#pragma once

// Reads a component's description against the table of fields the component declares
// (platform/scene/component_fields.h), in table order. Every problem goes to the reader's
// error list with its JSON path; nothing throws. References are recorded while the file is
// read and resolved once the whole file exists (`ResolveReferences`), so they may point at
// objects described later in the file.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "level/json_asset_reader.h"
#include "platform/scene/component_fields.h"
#include "scene_data/scene_catalogues.h"

namespace unpark {

class GameObject;
class Material;

class FieldWalker {
 public:
  using Json = JsonAssetReader::Json;
  using Materials = std::unordered_map<std::string, std::shared_ptr<Material>>;
  // The name of a referenced type, for "has no ..." messages.
  using TypeNamer = std::function<std::string(std::type_index)>;
  // Takes the actions of a `SceneHook` field, run in order by `run`.
  using HookSink = std::function<void(std::string_view hook, std::function<void()> run)>;

  // One component description being read.
  struct Reading {
    const Json& description;
    std::string path;  // its JSON pointer
    GameObject& object;
    std::string_view type;
    Component* component = nullptr;
    std::vector<std::string_view> known{"type"};  // the keys read so far, in order

    std::string At(std::string_view key) const { return JsonAssetReader::Join(path, key); }
  };

  // `json`, `materials`, `catalogues` and whatever the functions reach must outlive the
  // walker. Names are held to `catalogues` (the meshes alone when null).
  FieldWalker(JsonAssetReader& json, const Materials& materials, TypeNamer type_name,
              HookSink hooks, const SceneCatalogues* catalogues = nullptr);

  JsonAssetReader& json() { return json_; }
  const SceneCatalogues& catalogues() const { return catalogues_; }

  // Reads every field of `fields` from the description into `reading.component`.
  void Walk(Reading& reading, const ComponentFields& fields);

  // For what the scene builder reads on its own: the value at `key`, or null (reported
  // when `required`); a flag; a text.
  const Json* Member(Reading& reading, std::string_view key, bool required = false);
  std::optional<bool> Bool(Reading& reading, std::string_view key);
  std::optional<std::string> Text(Reading& reading, std::string_view key);

  // Reports every key of the description that no field read.
  void ReportUnknownFields(const Reading& reading);

  // Points every recorded reference at its target; reports those that do not resolve.
  // Paths with a leading "/" start at `roots`.
  void ResolveReferences(const std::vector<GameObject*>& roots);

  // The object at `path` below `from` ("." is `from`), where a path with a leading "/"
  // starts at the object among `roots` named by its first part; null when there is none.
  static GameObject* Resolve(GameObject& from, std::string_view path,
                             const std::vector<GameObject*>& roots);

 private:
  struct Scope;
  struct PendingReference {
    GameObject* from = nullptr;
    std::string reference;                    // the path of child names
    std::string json_path;                    // where the reference was written
    std::function<bool(GameObject&)> assign;  // false when the target lacks the part
    std::string type_name;
  };

  void WalkFields(Scope& scope, const std::vector<Field>& fields);
  const Json* Lookup(Scope& scope, std::string_view key, const FieldCondition& required);
  template <typename T>
  std::optional<T> Convert(const Json& value, const std::string& at);
  template <typename T>
  void Read(Scope& scope, const ValueField<T>& field);
  void Read(Scope& scope, const MaterialField& field);
  void Read(Scope& scope, const ReferenceField& field);
  void Read(Scope& scope, const ReferenceListField& field);
  void Read(Scope& scope, const ActionListField& field);
  void Read(Scope& scope, const RecordField& field);
  void Read(Scope& scope, const RecordListField& field);
  void Read(Scope& scope, const CheckField& field);
  void ReportUnknownMembers(const Json& record, const std::string& at, std::string_view noun,
                            const std::vector<Field>& members);
  // The path a reference is written as; an empty one is reported and gives none.
  std::optional<std::string> ReferencePath(const Json& value, const std::string& at);
  void Defer(Scope& scope, std::string reference, std::string at, std::type_index type,
             std::function<bool(GameObject&)> assign);

  JsonAssetReader& json_;
  const Materials& materials_;
  const SceneCatalogues& catalogues_;
  TypeNamer type_name_;
  HookSink hooks_;
  std::vector<PendingReference> pending_;
};

}  // namespace unpark
