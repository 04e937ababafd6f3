#pragma once

// Builds the scene's car and obstacle templates from their JSON files and files them in
// the scene's template library under their names. Nothing throws out of here: every
// problem is reported with its file, JSON path and message, and a template with any
// problem is left out.
//
// One file per template, `templates/<name>.json` in the assets directory:
//   { "format": 1,
//     "materials": { "car_paint": { "shader": "lit",
//                                   "colors": { "_SwappableColor": [1, 1, 1, 1] },
//                                   "floats": { "_GrayscaleIntensity": 0 } } },
//     "name": "car_2", "tag": "Player", "layer": 8,
//     "components": [ { "type": "BoxCollider", "size": [0.8, 0.8, 1.8] }, ... ],
//     "children": [ { "name": "Body", "position": [0, 0, 0], "euler": [0, 0, 0],
//                     "scale": [1, 1, 1], "active": true,
//                     "components": [ { "type": "MeshRenderer", "mesh": "car_body",
//                                       "material": "car_paint" } ],
//                     "children": [] } ] }
// An object takes "name" (required), "tag", "layer" (0 to 31), "active", "position",
// "euler", "scale" (local, in its parent), "components" and "children". The components
// are registered in component_factory.h, each with the fields its class declares. A material is
// shared by every renderer that names it, across all files; two files that describe the same
// material name differently are reported.
//
// The scene file, `scene/scene.json`, describes the scene's own objects the same way:
//   { "format": 1, "materials": { ... }, "objects": [ { "name": "MainCamera", ... }, ... ] }
// Its objects are made in the scene (not as templates), in file order, and references
// with a leading "/" start at its root objects.
//
// The names the files use are held to the scene's catalogues (scene_catalogues.h): read
// from the assets directory by the first build that is given one, so the look files and
// the sounds folder are checked wherever the scene is loaded; the meshes alone until then.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "level/json_asset_reader.h"
#include "scene_data/component_factory.h"
#include "scene_data/scene_catalogues.h"

namespace unpark {

class GameObject;
class LevelDatabase;
class Material;
class Scene;
class TemplateLibrary;

inline constexpr std::string_view kTemplatesDirectory = "templates";
inline constexpr std::string_view kSceneFile = "scene/scene.json";

class TemplateBuilder {
 public:
  using Json = JsonAssetReader::Json;

  explicit TemplateBuilder(Scene& scene) : scene_(scene) {}

  // The names every later build is held to, in place of those of an assets directory.
  void UseCatalogues(SceneCatalogues catalogues);
  // The names the builds are held to: those of the first assets directory built from.
  const SceneCatalogues& catalogues() const { return catalogues_; }

  // Builds every templates/*.json of `assets_dir` (in name order) into `library`.
  // Returns how many templates were built.
  int BuildDirectory(const std::filesystem::path& assets_dir, TemplateLibrary& library,
                     std::vector<AssetProblem>& errors);

  // Builds one template from `text` as if read from `file` (a path relative to the
  // assets directory). The template object, or null on any problem (nothing is left in
  // the scene then).
  GameObject* Build(std::string_view text, const std::string& file,
                    std::vector<AssetProblem>& errors);

  // Builds the scene file of `assets_dir` into the scene, for `context`. The root objects
  // in file order; none on any problem (nothing is left in the scene then).
  std::vector<GameObject*> BuildSceneFile(const std::filesystem::path& assets_dir,
                                          ComponentFactory::SceneContext& context,
                                          std::vector<AssetProblem>& errors);
  // The same from `text`, as if read from `file`.
  std::vector<GameObject*> BuildScene(std::string_view text, const std::string& file,
                                      ComponentFactory::SceneContext& context,
                                      std::vector<AssetProblem>& errors);

  // Every kind of `database` needs a template of its prefab name that carries the kind's
  // controller; each one that has none is reported against the level database.
  static void CheckKindTemplates(const LevelDatabase& database, const TemplateLibrary& library,
                                 std::vector<AssetProblem>& errors);

 private:
  struct SharedMaterial {
    std::shared_ptr<Material> material;
    Json description;
    std::string file;  // where it was first described
  };

  void LoadCatalogues(const std::filesystem::path& assets_dir, std::vector<AssetProblem>& errors);
  ComponentFactory::Materials ReadMaterials(JsonAssetReader& json, const Json& root);
  std::shared_ptr<Material> ReadMaterial(JsonAssetReader& json, const std::string& name,
                                         const Json& value, const std::string& path);
  // A root object (no `parent`) is a template unless the scene file is being read.
  GameObject* ReadObject(JsonAssetReader& json, ComponentFactory& factory, const Json& value,
                         const std::string& path, GameObject* parent);
  std::vector<GameObject*> ReadSceneObjects(JsonAssetReader& json, ComponentFactory& factory,
                                            const Json& document);
  void ReadObjectFields(JsonAssetReader& json, ComponentFactory& factory, const Json& value,
                        const std::string& path, GameObject& object);

  Scene& scene_;
  SceneCatalogues catalogues_;
  bool catalogues_loaded_ = false;
  bool reading_scene_ = false;
  std::map<std::string, SharedMaterial, std::less<>> materials_;
  std::map<std::string, std::string, std::less<>> built_in_;  // template name → file
};

}  // namespace unpark
