#pragma once

// Adds the components of a template object from their JSON descriptions, by type name:
//
//   { "type": "BoxCollider", "size": [0.8, 0.8, 1.8], "center": [0, 0.4, 0] }
//
// Every kind of component is registered here under its name (`Kinds`); its fields are
// the table its class declares in `Fields()` (see platform/scene/component_fields.h), read
// by the `FieldWalker`. Every field may be left out and keeps the component's default,
// unless the table marks it required; every component also takes "enabled". A kind with
// no `Fields()` takes no fields.
//
// The scene builder gives a few of the scene's own pieces what is not data: the
// GameController and the EnvironmentController read the scene's level assets (so they
// belong in the scene file, not in a template), and a Button takes a "name" (text, unique
// in the file) under which it is registered with the event system for the runner to press.
//
// A reference names an object by its path of child names below the object that carries
// the component: "Body", "Body/Mesh", or "." for that object itself; a path with a leading
// "/" starts at the file's root objects instead: "/Field/Roads/TopRoad". It points at the
// object itself for an object field, at its transform, or at the component of the
// field's type on that object. References are resolved once the whole file exists
// (`ResolveReferences`), so they may point at objects described later in the file. An
// empty path is refused: a field that points at nothing is left out.
//
// Every problem (unknown type, unknown field, wrong type, bad value, bad reference) goes
// to the reader's error list with its JSON path; nothing throws. So does a name that none
// of the scene's catalogues knows (scene_catalogues.h): a mesh, a sprite, a clip, or the
// look of an effect, which is the name of the effect's object.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "level/json_asset_reader.h"
#include "scene_data/field_walker.h"

namespace unpark {

class Component;
class EventSystem;
class GameObject;
class Material;
struct LevelAssets;

class ComponentFactory {
 public:
  using Json = JsonAssetReader::Json;
  using Materials = FieldWalker::Materials;

  // What the scene file's components take from the scene they are built into. Templates
  // need none of it.
  struct SceneContext {
    const LevelAssets* assets = nullptr;  // read by the game and the field
    EventSystem* events = nullptr;        // named buttons are registered here
    // Filled in: what the camera runs when its start-up zoom has ended.
    std::function<void()> startupZoomFinished;
  };

  // `materials` are the file's materials by name; both, `context` and `catalogues` must
  // outlive the factory. The names the components use are held to `catalogues` (the
  // meshes alone when null).
  ComponentFactory(JsonAssetReader& json, const Materials& materials,
                   SceneContext* context = nullptr, const SceneCatalogues* catalogues = nullptr);
  ComponentFactory(const ComponentFactory&) = delete;
  ComponentFactory& operator=(const ComponentFactory&) = delete;

  // Adds the component described by `description` (whose JSON pointer is `path`) to `object`.
  void Add(const Json& description, const std::string& path, GameObject& object);

  // The file's root objects, where references with a leading "/" start. Set before
  // `ResolveReferences`.
  void SetRoots(std::vector<GameObject*> roots) { roots_ = std::move(roots); }

  // Points every recorded reference at its target; reports those that do not resolve.
  void ResolveReferences();

  // The type names `Add` knows, for messages.
  static std::vector<std::string_view> TypeNames();

  // The object at `path` below `from` ("" is `from`), or null.
  static GameObject* FindByPath(GameObject& from, std::string_view path);
  // The same, where a path with a leading "/" starts at the object among `roots` named by
  // its first part.
  static GameObject* Resolve(GameObject& from, std::string_view path,
                             const std::vector<GameObject*>& roots);

 private:
  using Reading = FieldWalker::Reading;
  // One kind of component: its name in the data, how it is added, its fields, and what
  // the scene builder gives it beyond its fields.
  struct Kind {
    std::string_view name;
    std::type_index type;
    Component& (*add)(GameObject&);
    const ComponentFields& (*fields)();
    void (ComponentFactory::*wire)(Reading&) = nullptr;
  };
  template <typename T>
  static Kind KindOf(std::string_view name, void (ComponentFactory::*wire)(Reading&) = nullptr);
  static const std::vector<Kind>& Kinds();
  static std::string TypeName(std::type_index type);

  // What comes from the scene rather than from the data.
  const LevelAssets* Assets(Reading& reading);
  void WireGameController(Reading& reading);
  void WireEnvironmentController(Reading& reading);
  void WireButton(Reading& reading);
  void CheckParticleLook(Reading& reading);

  SceneContext* context_;
  FieldWalker walker_;
  std::vector<GameObject*> roots_;
  std::set<std::string, std::less<>> button_names_;
};

}  // namespace unpark
