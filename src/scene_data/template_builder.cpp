/*
 * Turns JSON text into trees of game objects, one template per file or a whole scene at once, and
 * undoes a file's work when anything in it is wrong. Build and BuildScene take the same path:
 * parse the document, read its materials, create objects depth first with their components, then
 * resolve references once the tree stands. Failure is detected by comparing the length of the
 * error list before and after, so readers report a problem and carry on, and one pass gathers
 * many. The material table, the catalogues and the template names outlive each build and tie the
 * files together.
 */
#include "scene_data/template_builder.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "level/level_assets_loader.h"
#include "level/level_database.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

using Json = TemplateBuilder::Json;

constexpr std::string_view kObjectKeys[] = {"name",  "tag",   "layer",      "active",  "position",
                                            "euler", "scale", "components", "children"};
// Allowed on the root of a template only, because there the document and the root object are the
// same JSON object. On a child, "materials" is an unknown field.
constexpr std::string_view kRootOnlyKeys[] = {"format", "materials"};
constexpr std::string_view kSceneKeys[] = {"format", "materials", "objects"};
constexpr std::string_view kMaterialKeys[] = {"shader", "colors", "floats"};

template <std::size_t N>
bool Contains(const std::string_view (&keys)[N], std::string_view key) {
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Gives nullopt only when the file cannot be opened. An empty file comes back as an empty string
// and is left for the JSON parser to judge.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // Binary mode hands the parser the bytes as they are stored, without newline translation.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Reads each member of the object at `key` of `value` with `read(name, member, path)`.
template <typename Read>
void ForEachMember(JsonAssetReader& json, const Json& value, const std::string& path,
                   std::string_view key, Read read) {
  // An absent member is no error and `read` is then never called. For "colors" of the material at
  // /materials/car_paint, `read` gets paths such as /materials/car_paint/colors/_SwappableColor.
  const Json* members = json.Member(value, path, key, /*required=*/false);
  const std::string at = JsonAssetReader::Join(path, key);
  if (!members || !json.Object(*members, at)) return;
  for (const auto& [name, member] : members->items()) {
    read(name, member, JsonAssetReader::Join(at, name));
  }
}

}  // namespace

void TemplateBuilder::UseCatalogues(SceneCatalogues catalogues) {
  catalogues_ = std::move(catalogues);
  // Setting the flag here as well makes LoadCatalogues skip the assets directory, so names
  // supplied by the caller are not overwritten by a later build.
  catalogues_loaded_ = true;
}

void TemplateBuilder::LoadCatalogues(const std::filesystem::path& assets_dir,
                                     std::vector<AssetProblem>& errors) {
  // Loading happens once per builder, even if it reported errors, so a second build neither
  // rereads the catalogues nor repeats their problems.
  if (!catalogues_loaded_) UseCatalogues(SceneCatalogues::Load(assets_dir, errors));
}

int TemplateBuilder::BuildDirectory(const std::filesystem::path& assets_dir,
                                    TemplateLibrary& library, std::vector<AssetProblem>& errors) {
  LoadCatalogues(assets_dir, errors);
  const std::filesystem::path dir = assets_dir / kTemplatesDirectory;
  // With an error code, is_directory answers false instead of throwing when the path cannot be
  // examined, and that case is reported as a missing folder too.
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    errors.push_back({std::string(kTemplatesDirectory), "",
                      "missing: the assets directory has no templates folder"});
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory iteration has no defined order. Sorting makes the outcome repeatable: when a.json
  // and b.json use one template name or describe one material differently, the complaint falls on
  // b.json each time, provided a.json built.
  std::sort(files.begin(), files.end());
  int built = 0;
  for (const std::filesystem::path& path : files) {
    // Joined with "/" by hand so that error messages and the recorded file names read the same on
    // every platform.
    const std::string file = std::string(kTemplatesDirectory) + "/" + path.filename().string();
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
      errors.push_back({file, "", "could not be opened"});
      continue;
    }
    // A file that fails has already put its problems in `errors`; the loop goes on, so one bad
    // template does not hide the problems of the next.
    if (GameObject* original = Build(*text, file, errors)) {
      library.Add(original->name(), *original);
      ++built;
    }
  }
  return built;
}

GameObject* TemplateBuilder::Build(std::string_view text, const std::string& file,
                                   std::vector<AssetProblem>& errors) {
  JsonAssetReader json(file, errors);
  const std::size_t errors_before = errors.size();
  // ReadMaterial files each good material in `materials_` straight away, before the objects are
  // read. This copy lets a failure further down take them out again.
  const auto materials_before = materials_;
  GameObject* root = nullptr;
  try {
    const std::optional<Json> document = json.ParseDocument(text);
    if (!document) return nullptr;
    const ComponentFactory::Materials materials = ReadMaterials(json, *document);
    // A template is built without a scene context, hence the null; BuildScene passes its own.
    ComponentFactory factory(json, materials, nullptr, &catalogues_);
    root = ReadObject(json, factory, *document, "", nullptr);
    if (root) factory.SetRoots({root});
    // Runs after the whole tree has been read, so a component may refer to an object that comes
    // later in the file. SetRoots has to come first, since paths with a leading "/" start from the
    // roots.
    factory.ResolveReferences();
    // The clash is recorded as an ordinary error, so the check below destroys the new object and
    // the earlier template keeps the name.
    if (root && built_in_.contains(root->name())) {
      json.Error("/name", "a template named " + Quoted(root->name()) + " is already built from " +
                              built_in_.find(root->name())->second);
    }
  } catch (const std::exception& exception) {
    json.Error("", std::string("could not be built: ") + exception.what());
  }
  // `json` reports into the same list, so any growth since the start, from parsing to the name
  // clash, rejects the file. Problems left by earlier files do not count.
  if (errors.size() != errors_before) {
    if (root) scene_.Destroy(*root);
    materials_ = materials_before;  // a failed file shares nothing
    return nullptr;
  }
  // Only a successful build claims its name; a file that failed leaves it free for a later one.
  built_in_.emplace(root->name(), file);
  return root;
}

std::vector<GameObject*> TemplateBuilder::BuildSceneFile(const std::filesystem::path& assets_dir,
                                                         ComponentFactory::SceneContext& context,
                                                         std::vector<AssetProblem>& errors) {
  LoadCatalogues(assets_dir, errors);
  const std::string file(kSceneFile);
  std::error_code error;
  if (!std::filesystem::is_regular_file(assets_dir / file, error)) {
    errors.push_back({file, "", "missing: the assets directory has no scene file"});
    return {};
  }
  const std::optional<std::string> text = ReadFile(assets_dir / file);
  if (!text) {
    errors.push_back({file, "", "could not be opened"});
    return {};
  }
  return BuildScene(*text, file, context, errors);
}

std::vector<GameObject*> TemplateBuilder::BuildScene(std::string_view text, const std::string& file,
                                                     ComponentFactory::SceneContext& context,
                                                     std::vector<AssetProblem>& errors) {
  JsonAssetReader json(file, errors);
  const std::size_t errors_before = errors.size();
  const auto materials_before = materials_;
  std::vector<GameObject*> roots;
  // ReadObject consults this flag to make roots with CreateObject rather than CreateTemplate. It
  // must be cleared on failure too, or the next template would be built as a scene object; hence
  // the reset after the catch and no return inside the try.
  reading_scene_ = true;
  try {
    if (const std::optional<Json> document = json.ParseDocument(text)) {
      const ComponentFactory::Materials materials = ReadMaterials(json, *document);
      ComponentFactory factory(json, materials, &context, &catalogues_);
      roots = ReadSceneObjects(json, factory, *document);
      factory.SetRoots(roots);
      factory.ResolveReferences();
    }
  } catch (const std::exception& exception) {
    json.Error("", std::string("could not be built: ") + exception.what());
  }
  reading_scene_ = false;
  if (errors.size() == errors_before) return roots;
  for (GameObject* root : roots) scene_.Destroy(*root);
  materials_ = materials_before;
  // The context belongs to the caller and outlives this build, so the field is cleared and cannot
  // go on referring to objects that were just destroyed.
  context.startupZoomFinished = nullptr;
  return {};
}

std::vector<GameObject*> TemplateBuilder::ReadSceneObjects(JsonAssetReader& json,
                                                           ComponentFactory& factory,
                                                           const Json& document) {
  // An unknown key is an error rather than ignored, so a misspelt "objcts" fails the scene instead
  // of quietly dropping its content.
  for (const auto& [key, unused] : document.items()) {
    if (Contains(kSceneKeys, key)) continue;
    json.Error("/" + key, "unknown field " + Quoted(key) +
                              " of the scene file; it knows format, materials, objects");
  }
  std::vector<GameObject*> roots;
  const Json* objects = json.Array(document, "", "objects");
  if (!objects) return roots;
  std::map<std::string, std::size_t, std::less<>> names;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const std::string path = JsonAssetReader::Join("/objects", i);
    GameObject* root = ReadObject(json, factory, (*objects)[i], path, nullptr);
    if (!root) continue;
    // Added before the name check, so that a root with a duplicate name is still among those
    // BuildScene destroys.
    roots.push_back(root);
    if (!names.emplace(root->name(), i).second) {
      json.Error(path + "/name", "another root object is named " + Quoted(root->name()) +
                                     "; paths from \"/\" need one name per root");
    }
  }
  return roots;
}

namespace {

// Serves both lists of the database: `kind_at` hides which accessor is used, and `list` gives the
// JSON path, such as /obstacles/2/prefab for the third obstacle. A missing template and one
// without the controller get different messages.
template <typename Controller, typename KindAt>
void CheckKinds(const TemplateLibrary& library, const char* list, const char* controller, int count,
                KindAt kind_at, std::vector<AssetProblem>& errors) {
  for (int i = 0; i < count; ++i) {
    const auto* kind = kind_at(i);
    const std::string path = std::string("/") + list + "/" + std::to_string(i) + "/prefab";
    const GameObject* original = library.Find(kind->prefabName);
    if (!original) {
      errors.push_back({std::string(kLevelDatabaseFile), path,
                        "no template \"" + kind->prefabName + "\" was built from " +
                            std::string(kTemplatesDirectory) + "/"});
    } else if (!original->GetComponent<Controller>()) {
      errors.push_back({std::string(kLevelDatabaseFile), path,
                        "template \"" + kind->prefabName + "\" has no " + controller});
    }
  }
}

}  // namespace

void TemplateBuilder::CheckKindTemplates(const LevelDatabase& database,
                                         const TemplateLibrary& library,
                                         std::vector<AssetProblem>& errors) {
  CheckKinds<MovableController>(
      library, "movableObjects", "MovableController", database.MovableObjectsCount(),
      [&](int i) { return database.GetMovableObject(i); }, errors);
  CheckKinds<ObstacleController>(
      library, "obstacles", "ObstacleController", database.ObstaclesCount(),
      [&](int i) { return database.GetObstacle(i); }, errors);
}

ComponentFactory::Materials TemplateBuilder::ReadMaterials(JsonAssetReader& json,
                                                           const Json& root) {
  ComponentFactory::Materials materials;
  ForEachMember(json, root, "", "materials",
                [&](const std::string& name, const Json& value, const std::string& path) {
                  // A broken material is filed as none, so its renderers add no errors.
                  materials[name] = ReadMaterial(json, name, value, path);
                });
  return materials;
}

std::shared_ptr<Material> TemplateBuilder::ReadMaterial(JsonAssetReader& json,
                                                        const std::string& name, const Json& value,
                                                        const std::string& path) {
  if (!json.Object(value, path)) return nullptr;
  const auto shared = materials_.find(name);
  if (shared != materials_.end()) {
    // The comparison is between the JSON values, not the materials they lead to: leaving "shader"
    // out and writing "lit" count as different, though both give the same shader. Equal
    // descriptions share one Material instance.
    if (shared->second.description == value) return shared->second.material;
    json.Error(path, "material " + Quoted(name) + " is described differently in " +
                         shared->second.file + "; one name is one material");
    return nullptr;
  }
  // Counted from here so that an error in a previous material does not condemn this one.
  const std::size_t errors_before = json.errorCount();
  for (const auto& [key, unused] : value.items()) {
    if (!Contains(kMaterialKeys, key)) {
      json.Error(
          JsonAssetReader::Join(path, key),
          "unknown field " + Quoted(key) + " of a material; it knows shader, colors, floats");
    }
  }
  std::string shader = "lit";
  if (const Json* member = json.Member(value, path, "shader", /*required=*/false)) {
    // A shader of the wrong type keeps "lit" only so that reading can go on and report the colours
    // and floats as well; the error still drops the material below.
    shader = json.String(*member, path + "/shader").value_or(shader);
  }
  auto material = std::make_shared<Material>(name, shader);
  ForEachMember(json, value, path, "colors",
                [&](const std::string& property, const Json& colour, const std::string& at) {
                  if (const auto read = json.Colour(colour, at))
                    material->SetColor(property, *read);
                });
  ForEachMember(json, value, path, "floats",
                [&](const std::string& property, const Json& number, const std::string& at) {
                  if (const auto read = json.Float(number, at)) material->SetFloat(property, *read);
                });
  if (json.errorCount() != errors_before) return nullptr;
  // Filed only when it read cleanly, so a broken description never becomes the one that other
  // files are compared with.
  materials_.emplace(name, SharedMaterial{material, value, json.file()});
  return material;
}

GameObject* TemplateBuilder::ReadObject(JsonAssetReader& json, ComponentFactory& factory,
                                        const Json& value, const std::string& path,
                                        GameObject* parent) {
  if (!json.Object(value, path)) return nullptr;
  std::string name = json.Read<std::string>(value, path, "name").value_or("");
  // Covers just a name written as "". A missing name or one that is not a string also ends up
  // empty here, but is left to Read so that this message is not added to it.
  if (value.contains("name") && value["name"].is_string() && name.empty()) {
    json.Error(path + "/name", "an object needs a name");
  }
  // Children of a template also go through CreateObject, under their parent; only a root outside
  // the scene file becomes a template. The object is created even after a name error, so the rest
  // of its fields are still checked.
  GameObject& object =
      parent || reading_scene_ ? scene_.CreateObject(name, parent) : scene_.CreateTemplate(name);
  const bool template_root = !parent && !reading_scene_;
  for (const auto& [key, unused] : value.items()) {
    if (Contains(kObjectKeys, key) || (template_root && Contains(kRootOnlyKeys, key))) continue;
    json.Error(JsonAssetReader::Join(path, key),
               "unknown field " + Quoted(key) + " of an object; it knows name, tag, layer, " +
                   "active, position, euler, scale, components, children");
  }
  ReadObjectFields(json, factory, value, path, object);
  return &object;
}

void TemplateBuilder::ReadObjectFields(JsonAssetReader& json, ComponentFactory& factory,
                                       const Json& value, const std::string& path,
                                       GameObject& object) {
  // Every field read through this is optional: when it is absent its setter is not called, and the
  // object keeps the value it was created with.
  const auto member = [&](std::string_view key) {
    return json.Member(value, path, key, /*required=*/false);
  };
  const auto at = [&](std::string_view key) { return JsonAssetReader::Join(path, key); };
  if (const Json* tag = member("tag")) {
    if (const auto read = json.String(*tag, at("tag"))) object.SetTag(*read);
  }
  if (const Json* layer = member("layer")) {
    const auto read = json.Int(*layer, at("layer"));
    // The range is tested twice so that a bad value is reported but never reaches SetLayer: 31 is
    // set, 32 only adds an error.
    if (read && (*read < 0 || *read > 31)) json.Error(at("layer"), "a layer is 0 to 31");
    if (read && *read >= 0 && *read <= 31) object.SetLayer(*read);
  }
  if (const Json* active = member("active")) {
    // Only a JSON boolean will do; 1 or "true" is reported and the object stays as it was.
    if (active->is_boolean()) {
      object.SetActive(active->get<bool>());
    } else {
      json.Error(at("active"), "expected true or false, found " + active->dump());
    }
  }
  Transform& transform = object.transform();
  if (const Json* position = member("position")) {
    if (const auto read = json.Vector(*position, at("position"))) transform.SetLocalPosition(*read);
  }
  if (const Json* euler = member("euler")) {
    if (const auto read = json.Vector(*euler, at("euler"))) transform.SetLocalEulerAngles(*read);
  }
  if (const Json* scale = member("scale")) {
    if (const auto read = json.Vector(*scale, at("scale"))) transform.SetLocalScale(*read);
  }
  // Components are added before the children exist, which is one reason references wait for
  // ResolveReferences.
  if (const Json* components = json.Array(value, path, "components", /*required=*/false)) {
    for (std::size_t i = 0; i < components->size(); ++i) {
      factory.Add((*components)[i], JsonAssetReader::Join(at("components"), i), object);
    }
  }
  if (const Json* children = json.Array(value, path, "children", /*required=*/false)) {
    for (std::size_t i = 0; i < children->size(); ++i) {
      // The result can be ignored: the child is attached through its parent, and destroying the
      // root after an error is left to Build or BuildScene.
      ReadObject(json, factory, (*children)[i], JsonAssetReader::Join(at("children"), i), &object);
    }
  }
}

}  // namespace unpark
