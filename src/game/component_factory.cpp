/*
 * Turns the component descriptions of a JSON file into components on game objects, reporting
 * mistakes with their JSON path and carrying on with the rest. Add picks the adder for the type
 * from one table, lets it read its fields through a Reader, and then complains about the fields
 * nobody asked for. References to other objects are only queued at that stage, since their targets
 * may not exist yet; ResolveReferences fills them in and has to run once the object tree is
 * complete. The scene's own pieces also draw on a shared context, and those that need the level
 * assets are reported when there is none.
 */
#include "game/component_factory.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include "ads/mediation_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "game/scene_actions.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/barrier_open_close.h"
#include "vehicles/index_passer.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_collision_animation.h"
#include "vehicles/obstacle_collision_particle.h"
#include "vehicles/obstacle_controller.h"
#include "vehicles/off_move_able_objects.h"

namespace unpark {
namespace {

using Json = ComponentFactory::Json;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Text is dumped with its quotes, so that "5" and 5 look different in a message. Lists and objects
// are only named, as their contents could be of any length.
std::string Describe(const Json& value) {
  if (value.is_string()) return "the text " + value.dump();
  if (value.is_number() || value.is_boolean()) return value.dump();
  if (value.is_array()) return "a list";
  return value.is_object() ? "an object" : "null";
}

// The name a failed reference is reported with. A type that has no line here still compiles and
// falls back to "component", so a new kind of reference target needs an entry only for a clearer
// message.
template <typename T>
constexpr std::string_view TypeName() {
  if constexpr (std::is_same_v<T, GameObject>) return "object";
  if constexpr (std::is_same_v<T, Transform>) return "Transform";
  if constexpr (std::is_same_v<T, CanvasGroup>) return "CanvasGroup";
  if constexpr (std::is_same_v<T, AudioSource>) return "AudioSource";
  if constexpr (std::is_same_v<T, JettSound>) return "JettSound";
  if constexpr (std::is_same_v<T, EnvironmentController>) return "EnvironmentController";
  if constexpr (std::is_same_v<T, MeshRenderer>) return "MeshRenderer";
  if constexpr (std::is_same_v<T, ParticleSystem>) return "ParticleSystem";
  if constexpr (std::is_same_v<T, BoxCollider>) return "BoxCollider";
  if constexpr (std::is_same_v<T, ObstacleCollisionAnimation>) return "ObstacleCollisionAnimation";
  if constexpr (std::is_same_v<T, ObstacleCollisionParticle>) return "ObstacleCollisionParticle";
  return "component";
}

std::string Join(const std::vector<std::string_view>& names) {
  std::string joined;
  for (std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
  return joined;
}

}  // namespace

// Reads the fields of one component description and remembers which keys it knew, so
// that anything else in the description is reported as an unknown field.
struct ComponentFactory::Reader {
  // The references and the `type` view point at what Add holds or was given, so a reader must not
  // outlive that call. Work put off until later has to copy what it needs, as Defer does with its
  // texts.
  JsonAssetReader& json;
  const Json& description;
  std::string path;
  GameObject& object;
  std::string_view type;
  // Add reads "type" itself before the reader exists, so it is known from the start. The keys are
  // kept as views, which is why callers pass literals or other text that outlives the reader.
  std::vector<std::string_view> known{"type"};

  std::string At(std::string_view key) const { return JsonAssetReader::Join(path, key); }

  // Looking a key up also declares it. It is noted even when the description lacks it, so the
  // message about an unknown field can list every key the adder asked for. A field read past this
  // method would be reported as unknown.
  const Json* Field(std::string_view key, bool required = false) {
    known.push_back(key);
    const auto it = description.find(key);
    if (it != description.end()) return &*it;
    if (required) json.Error(At(key), "missing; a " + std::string(type) + " needs it");
    return nullptr;
  }

  // An absent field and one of the wrong type both give nothing, the second with an error. Callers
  // can therefore keep the component's default in either case without looking at the reason.
  std::optional<bool> Bool(std::string_view key) {
    const Json* value = Field(key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    json.Error(At(key), "expected true or false, found " + Describe(*value));
    return std::nullopt;
  }

  std::optional<float> Number(std::string_view key, bool required = false) {
    const Json* value = Field(key, required);
    return value ? json.Float(*value, At(key)) : std::nullopt;
  }

  // A number that must be above 0 (or at least 0 with `allow_zero`).
  std::optional<float> Positive(std::string_view key, bool required = false,
                                bool allow_zero = false) {
    const std::optional<float> number = Number(key, required);
    // A number that is absent passes through as none without a second error. A 0 is returned with
    // `allow_zero` and refused without it; -1 is refused both ways.
    if (!number || *number > 0.0f || (allow_zero && *number == 0.0f)) return number;
    json.Error(At(key), std::string(allow_zero ? "cannot be negative" : "must be above 0") +
                            ", found " + std::to_string(*number));
    return std::nullopt;
  }

  std::optional<int> Int(std::string_view key) {
    const Json* value = Field(key);
    return value ? json.Int(*value, At(key)) : std::nullopt;
  }

  std::optional<Vec3> Vector(std::string_view key) {
    const Json* value = Field(key);
    return value ? json.Vector(*value, At(key)) : std::nullopt;
  }

  std::optional<std::string> Text(std::string_view key) {
    const Json* value = Field(key);
    return value ? json.String(*value, At(key)) : std::nullopt;
  }

  // Has to run after the last lookup, since a key asked for later would be reported here. For the
  // same reason an adder should look up all its keys before it returns early.
  void ReportUnknownFields() {
    for (const auto& [key, value] : description.items()) {
      if (std::find(known.begin(), known.end(), key) != known.end()) continue;
      json.Error(At(key), "unknown field " + Quoted(key) + " of a " + std::string(type) +
                              "; it knows " + Join(known));
    }
  }
};

const std::vector<std::pair<std::string_view, ComponentFactory::Adder>>&
ComponentFactory::Adders() {
  using F = ComponentFactory;
  // Built on first use and then shared. The order of the entries is the order in which an error
  // message lists the known types. Components that read no fields of their own can use AddPlain
  // and need no adder.
  static const std::vector<std::pair<std::string_view, Adder>> kAdders{
      {"Rigidbody", &F::AddRigidbody},
      {"BoxCollider", &F::AddBoxCollider},
      {"MeshRenderer", &F::AddMeshRenderer},
      {"ParticleSystem", &F::AddParticleSystem},
      {"Animator", &F::AddAnimator},
      {"MovableController", &F::AddMovableController},
      {"ObstacleController", &F::AddObstacleController},
      {"ObstacleCollisionAnimation", &F::AddObstacleCollisionAnimation},
      {"ObstacleCollisionParticle", &F::AddObstacleCollisionParticle},
      {"Camera", &F::AddCamera},
      {"CameraController", &F::AddCameraController},
      {"GameController", &F::AddGameController},
      {"LevelController", &F::AddLevelController},
      {"LevelPoolHandler", &F::AddPlain<LevelPoolHandler>},
      {"LevelObjectsSpawner", &F::AddPlain<LevelObjectsSpawner>},
      {"EnvironmentController", &F::AddEnvironmentController},
      {"EnvironmentStartPanel", &F::AddEnvironmentStartPanel},
      {"EnvironmentWinPanel", &F::AddEnvironmentWinPanel},
      {"LevelEndScreens", &F::AddLevelEndScreens},
      {"CanvasGroup", &F::AddCanvasGroup},
      {"Button", &F::AddButton},
      {"AudioSource", &F::AddPlain<AudioSource>},
      {"Index_Passer", &F::AddIndexPasser},
      {"JettSound", &F::AddJettSound},
      {"Off_Move_AbleObjects", &F::AddOffMoveAbleObjects},
      {"Barrier_Open_Close", &F::AddPlain<Barrier_Open_Close>},
      {"UITouchHandler", &F::AddPlain<UITouchHandler>},
      {"TutorialController", &F::AddPlain<TutorialController>},
      {"UIController", &F::AddUIController},
      {"NumberOfTries", &F::AddPlain<NumberOfTries>},
      {"UnlockBonusLevels", &F::AddPlain<UnlockBonusLevels>},
      {"MediationManager", &F::AddPlain<MediationManager>},
      {"FirebaseConnection", &F::AddPlain<FirebaseConnection>},
      {"AnalyticsMediator", &F::AddPlain<AnalyticsMediator>},
      {"GameAudioController", &F::AddPlain<GameAudioController>},
  };
  return kAdders;
}

// The views point at the literals in the static table, so they stay valid after the call.
std::vector<std::string_view> ComponentFactory::TypeNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, adder] : Adders()) names.push_back(name);
  return names;
}

// Takes one name per round: "Body/Door" finds Body below `from`, then Door below Body. An empty
// path gives `from` itself. An empty name between slashes or before the first one gives null, so
// "A//B" and "/A" are not found.
GameObject* ComponentFactory::FindByPath(GameObject& from, std::string_view path) {
  GameObject* object = &from;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Transform* child = name.empty() ? nullptr : object->transform().Find(name);
    if (!child) return nullptr;
    object = &child->gameObject();
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // The rest is empty here although a slash was read. Without this test the loop would end and
    // return the object before the slash as if the path were complete.
    if (slash != std::string_view::npos && path.empty()) return nullptr;  // "Body/"
  }
  return object;
}

// "Body" is looked up below `from`, while "/Car/Body" starts at the root named Car and goes on to
// Body. The first root with the name decides: when the rest of the path fails below it, a later
// root of the same name is not tried.
GameObject* ComponentFactory::Resolve(GameObject& from, std::string_view path,
                                      const std::vector<GameObject*>& roots) {
  if (!path.starts_with('/')) return FindByPath(from, path);
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (root == nullptr || root->name() != root_name) continue;
    if (slash == std::string_view::npos) return root;
    // For "/Car/" nothing follows the second slash. The size test turns that into null, where
    // FindByPath would take the empty rest as the root itself.
    return path.size() > slash + 1 ? FindByPath(*root, path.substr(slash + 1)) : nullptr;
  }
  return nullptr;
}

// A description that is no object, or has no usable type, ends here with nothing added. Mistakes
// in single fields do not stop it: the component is added, and the remaining fields are still read
// and checked.
void ComponentFactory::Add(const Json& description, const std::string& path, GameObject& object) {
  if (!json_.Object(description, path)) return;
  const std::optional<std::string> type = json_.Read<std::string>(description, path, "type");
  if (!type) return;
  Reader reader{json_, description, path, object, *type};
  const auto& adders = Adders();
  const auto adder = std::find_if(adders.begin(), adders.end(),
                                  [&](const auto& entry) { return entry.first == *type; });
  if (adder == adders.end()) {
    json_.Error(path + "/type",
                "unknown component type " + Quoted(*type) + "; known types: " + Join(TypeNames()));
    return;
  }
  (this->*adder->second)(reader);
  // The setting goes to the object's last component, so an adder must leave the component it
  // describes at the end. An adder that added a helper component afterwards would have the helper
  // switched instead.
  if (const std::optional<bool> enabled = reader.Bool("enabled")) {
    object.ComponentAt(object.componentCount() - 1)->SetEnabled(*enabled);
  }
  reader.ReportUnknownFields();
}

// Queues a reference to be filled in by ResolveReferences. The closure keeps the address of
// `field`, so the component, or the vector holding the element, must stay where it is until then.
// The source object is kept by pointer and must still exist as well.
template <typename T>
void ComponentFactory::Defer(GameObject& from, std::string reference, std::string json_path,
                             T*& field) {
  PendingReference pending{&from, std::move(reference), std::move(json_path), nullptr,
                           std::string(TypeName<T>())};
  pending.assign = [&field](GameObject& target) {
    if constexpr (std::is_same_v<T, GameObject>) {
      field = &target;
    } else if constexpr (std::is_same_v<T, Transform>) {
      field = &target.transform();
    } else {
      // The object can exist without carrying a T. The null then makes the closure return false,
      // which ResolveReferences reports differently from a path that leads nowhere.
      field = target.GetComponent<T>();
    }
    return field != nullptr;
  };
  pending_.push_back(std::move(pending));
}

// Field reports a required key that is absent. In that case, and when the value is not usable as
// text, nothing is queued and `field` keeps what the component gave it.
template <typename T>
void ComponentFactory::Reference(Reader& reader, std::string_view key, T*& field, bool required) {
  const Json* value = reader.Field(key, required);
  if (!value) return;
  if (const auto reference = json_.String(*value, reader.At(key))) {
    Defer(reader.object, *reference, reader.At(key), field);
  }
}

template <typename T>
void ComponentFactory::ReferenceList(Reader& reader, std::string_view key, std::vector<T*>& field,
                                     bool required) {
  const Json* list = reader.Field(key, required);
  if (!list) return;
  if (!list->is_array()) {
    json_.Error(reader.At(key), "expected a list of object paths, found " + Describe(*list));
    return;
  }
  // The list gets its full size before the loop because Defer keeps the addresses of its elements;
  // growing it one by one could move them. An entry that fails stays null, so the others keep the
  // index they have in the file.
  field.assign(list->size(), nullptr);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = JsonAssetReader::Join(reader.At(key), i);
    if (const auto reference = json_.String((*list)[i], at)) {
      Defer(reader.object, *reference, at, field[i]);
    }
  }
}

// One failed reference does not hold back the others, so a single run reports all that do not
// resolve. The queue is emptied at the end, which keeps a second call from writing through the old
// addresses.
void ComponentFactory::ResolveReferences() {
  for (PendingReference& pending : pending_) {
    GameObject* target = Resolve(*pending.from, pending.reference, roots_);
    if (!target) {
      json_.Error(pending.json_path, "no object " + Quoted(pending.reference) +
                                         (pending.reference.starts_with('/')
                                              ? std::string(" among the file's objects")
                                              : " below " + Quoted(pending.from->name())));
    } else if (!pending.assign(*target)) {
      json_.Error(pending.json_path, Quoted(pending.reference) + " has no " + pending.type_name);
    }
  }
  pending_.clear();
}

void ComponentFactory::AddRigidbody(Reader& reader) {
  auto& body = reader.object.AddComponent<Rigidbody>();
  if (const auto kinematic = reader.Bool("isKinematic")) body.SetKinematic(*kinematic);
  if (const auto gravity = reader.Bool("useGravity")) body.SetUseGravity(*gravity);
  if (const auto mass = reader.Positive("mass")) body.SetMass(*mass);
  // No drag at all is an ordinary setting, so 0 passes here, while a mass of 0 is refused above.
  if (const auto drag = reader.Positive("drag", false, /*allow_zero=*/true)) body.SetDrag(*drag);
}

void ComponentFactory::AddBoxCollider(Reader& reader) {
  auto& collider = reader.object.AddComponent<BoxCollider>();
  if (const auto size = reader.Vector("size")) {
    // The sides are judged together: (2, 0, 1) is refused as a whole and the collider keeps the
    // size it had. Center and trigger are still read after that.
    if (size->x > 0.0f && size->y > 0.0f && size->z > 0.0f) {
      collider.SetSize(*size);
    } else {
      json_.Error(reader.At("size"), "every side of a box must be above 0");
    }
  }
  if (const auto center = reader.Vector("center")) collider.SetCenter(*center);
  if (const auto trigger = reader.Bool("isTrigger")) collider.SetTrigger(*trigger);
}

void ComponentFactory::AddMeshRenderer(Reader& reader) {
  auto& renderer = reader.object.AddComponent<MeshRenderer>();
  if (const auto mesh = reader.Text("mesh")) renderer.mesh = *mesh;
  // Renderers naming the same material get the same object, not copies, so a change made through
  // one shows on the others.
  if (const auto material = reader.Text("material")) {
    const auto found = materials_.find(*material);
    if (found == materials_.end()) {
      json_.Error(reader.At("material"),
                  "no material " + Quoted(*material) + " in this file's \"materials\"");
    } else {
      renderer.sharedMaterial = found->second;  // none when the material itself is broken
    }
  }
  if (const auto center = reader.Vector("boundsCenter")) renderer.boundsCenter = *center;
  if (const auto size = reader.Vector("boundsSize")) renderer.boundsSize = *size;
}

void ComponentFactory::AddParticleSystem(Reader& reader) {
  auto& particle = reader.object.AddComponent<ParticleSystem>();
  // A duration of 0 is accepted; only a negative one is reported.
  if (const auto duration = reader.Positive("duration", false, /*allow_zero=*/true)) {
    particle.duration = *duration;
  }
}

void ComponentFactory::AddAnimator(Reader& reader) {
  reader.object.AddComponent<Animator>();
}

void ComponentFactory::AddMovableController(Reader& reader) {
  auto& car = reader.object.AddComponent<MovableController>();
  // A missing required field is reported, but the car is still added and the rest of its
  // description read, so one pass shows all its mistakes. The two particle lists at the end may be
  // left out.
  if (const auto acceleration = reader.Positive("acceleration", true)) {
    car.acceleration = *acceleration;
  }
  if (const auto speed = reader.Positive("maxSpeed", true)) car.maxSpeed = *speed;
  Reference(reader, "movableRenderer", car.movableRenderer, true);
  Reference(reader, "collidablePart", car.collidablePart, true);
  Reference(reader, "hitParticle", car.hitParticle, true);
  ReferenceList(reader, "EmojiParticles", car.EmojiParticles);
  ReferenceList(reader, "exhaustParticle", car.exhaustParticle);
}

namespace {

// Gives a step only when its four fields are all usable; one bad field drops the step. The faults
// are reported one after another before that decision, so a step with two mistakes shows both. An
// unknown key is reported too but does not drop the step.
std::optional<MovementData> ReadMovementStep(JsonAssetReader& json, const Json& value,
                                             const std::string& path) {
  if (!json.Object(value, path)) return std::nullopt;
  // A step is nested inside a component's field, where the reader's own check does not reach, so
  // its keys are checked against this list. The message below spells out the same names and has to
  // change with it.
  static constexpr std::array<std::string_view, 4> kKeys{"easeFunction", "duration", "position",
                                                         "isInteractable"};
  for (const auto& [key, unused] : value.items()) {
    if (std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end()) continue;
    json.Error(JsonAssetReader::Join(path, key),
               "unknown field " + Quoted(key) + " of a movement step; it knows easeFunction, " +
                   "duration, position, isInteractable");
  }
  MovementData step;
  const auto ease = json.Read<Ease>(value, path, "easeFunction");
  const auto duration = json.Read<float>(value, path, "duration");
  const auto position = json.Read<Vec3>(value, path, "position");
  const Json* interactable = json.Member(value, path, "isInteractable");
  if (interactable && !interactable->is_boolean()) {
    json.Error(path + "/isInteractable",
               "expected true or false, found " + Describe(*interactable));
    // Clearing the pointer lets the last test treat a wrong type like an absent field, and keeps
    // the get<bool> below from meeting a value that is not a boolean.
    interactable = nullptr;
  }
  if (duration && *duration < 0.0f) {
    json.Error(path + "/duration", "a movement step cannot last less than 0 seconds");
  }
  // The order of the tests matters: `!duration` comes before `*duration`, so an absent duration is
  // not read. A step of 0 seconds passes.
  if (!ease || !duration || *duration < 0.0f || !position || !interactable) return std::nullopt;
  return MovementData{*ease, *duration, *position, interactable->get<bool>()};
}

}  // namespace

void ComponentFactory::AddObstacleController(Reader& reader) {
  auto& obstacle = reader.object.AddComponent<ObstacleController>();
  // Read before the references because it decides which of them are required. A fixed obstacle may
  // omit movablePart and blockingCollider without an error; a moving one may not.
  const bool moving = reader.Bool("isMoving").value_or(false);
  obstacle.isMoving = moving;
  Reference(reader, "collidablePart", obstacle.collidablePart, true);
  Reference(reader, "movablePart", obstacle.movablePart, moving);
  Reference(reader, "blockingCollider", obstacle.blockingCollider, moving);
  Reference(reader, "collisionAnimation", obstacle.collisionAnimation, false);
  Reference(reader, "collisionParticle", obstacle.collisionParticle, false);
  const Json* steps = reader.Field("movementData");
  if (!steps) return;
  if (!steps->is_array()) {
    json_.Error(reader.At("movementData"),
                "expected a list of movement steps, found " + Describe(*steps));
    return;
  }
  // A bad step is skipped and the later ones close up: with the second of three broken,
  // movementData holds the first and the third. The error path still counts by the position in the
  // file.
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const std::string at = JsonAssetReader::Join(reader.At("movementData"), i);
    if (auto step = ReadMovementStep(json_, (*steps)[i], at))
      obstacle.movementData.push_back(*step);
  }
}

void ComponentFactory::AddObstacleCollisionAnimation(Reader& reader) {
  reader.object.AddComponent<ObstacleCollisionAnimation>();
}

void ComponentFactory::AddObstacleCollisionParticle(Reader& reader) {
  auto& effect = reader.object.AddComponent<ObstacleCollisionParticle>();
  // Required, unlike changeRotation, which leaves the effect's own setting when it is not given.
  Reference(reader, "particle", effect.particle, true);
  if (const auto change = reader.Bool("changeRotation")) effect.changeRotation = *change;
}

// ---- The scene's own pieces ----

template <typename T>
void ComponentFactory::AddPlain(Reader& reader) {
  // Asks for no field, so anything in the description besides "type" and "enabled" is reported as
  // unknown.
  reader.object.AddComponent<T>();
}

// Null when there is no context or the context carries no assets, always together with an error.
// The error is put on the type, since it is the component that is out of place and not one of its
// fields. Callers have to cope with the null.
const LevelAssets* ComponentFactory::Assets(Reader& reader) {
  const LevelAssets* assets = context_ ? context_->assets : nullptr;
  if (!assets) {
    json_.Error(reader.path + "/type",
                "a " + std::string(reader.type) + " belongs in the scene file, not in a template");
  }
  return assets;
}

// Turns a list of action names into callables made for the reader's object, in the order of the
// file. A name that is not known is reported and left out, and the others are kept. An absent list
// is no error and gives no actions.
std::vector<std::function<void()>> ComponentFactory::Actions(Reader& reader, std::string_view key) {
  std::vector<std::function<void()>> actions;
  const Json* list = reader.Field(key);
  if (!list) return actions;
  if (!list->is_array()) {
    json_.Error(reader.At(key), "expected a list of action names, found " + Describe(*list));
    return actions;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = JsonAssetReader::Join(reader.At(key), i);
    const auto name = json_.String((*list)[i], at);
    if (!name) continue;
    if (auto action = SceneActions::Make(*name, reader.object)) {
      actions.push_back(std::move(*action));
    } else {
      json_.Error(at, "unknown action " + Quoted(*name) +
                          "; known actions: " + Join(SceneActions::Names()));
    }
  }
  return actions;
}

std::shared_ptr<Material> ComponentFactory::MaterialNamed(Reader& reader, std::string_view key,
                                                          bool required) {
  const auto name = reader.Text(key);
  if (!name) {
    // Text gives nothing for an absent key and for an unusable value alike. Asking the description
    // again tells them apart, so only a key that is really absent is called missing.
    if (required && !reader.description.contains(key)) {
      json_.Error(reader.At(key), "missing; a " + std::string(reader.type) + " needs it");
    }
    return nullptr;
  }
  const auto found = materials_.find(*name);
  // The entry itself may hold null, when the material was listed but broken, so a name that is
  // found does not promise a material.
  if (found != materials_.end()) return found->second;
  json_.Error(reader.At(key), "no material " + Quoted(*name) + " in this file's \"materials\"");
  return nullptr;
}

void ComponentFactory::AddCamera(Reader& reader) {
  auto& camera = reader.object.AddComponent<Camera>();
  if (const auto fov = reader.Positive("fieldOfView")) {
    // A perspective view is built on the tangent of half the angle, which has no finite value at
    // 180 degrees, so the limit itself is refused too.
    if (*fov < 180.0f) {
      camera.fieldOfView = *fov;
    } else {
      json_.Error(reader.At("fieldOfView"), "a field of view is below 180 degrees");
    }
  }
  if (const auto near = reader.Positive("nearClipPlane")) camera.nearClipPlane = *near;
  if (const auto far = reader.Positive("farClipPlane")) camera.farClipPlane = *far;
  // Compares the camera's values and not the fields read, so a description that gives only one
  // plane is checked against the default of the other. Equal planes are refused as well, since
  // they leave no depth between them.
  if (camera.farClipPlane <= camera.nearClipPlane) {
    json_.Error(reader.At("farClipPlane"), "the far clip plane must lie beyond the near one");
  }
  const Json* size = reader.Field("pixelSize");
  if (!size) return;
  const auto pixels = json_.Cell(*size, reader.At("pixelSize"));
  // Both sides must be at least 1: 1080 by 0 is reported and the camera keeps its pixel size.
  if (pixels && (pixels->x < 1 || pixels->y < 1)) {
    json_.Error(reader.At("pixelSize"), "a screen is at least one pixel each way");
  } else if (pixels) {
    camera.SetPixelSize(pixels->x, pixels->y);
  }
}

void ComponentFactory::AddCameraController(Reader& reader) {
  reader.object.AddComponent<CameraController>();
  // Read before the context is tested, so that wrong action names are reported in a template as
  // well.
  auto actions = Actions(reader, "onStartupZoomFinished");
  if (!context_) return;
  // The actions go to the context, not to the component, and the closure owns them. Each camera
  // controller added with a context sets this callback anew, so the last one decides, even with an
  // empty list.
  context_->startupZoomFinished = [actions = std::move(actions)] {
    for (const auto& action : actions) action();
  };
}

void ComponentFactory::AddGameController(Reader& reader) {
  auto& game = reader.object.AddComponent<GameController>();
  // Without a context this passes on null, after Assets has reported the error.
  game.SetAssets(Assets(reader));
  if (context_) game.SetEventSystem(context_->events);
}

void ComponentFactory::AddUIController(Reader& reader) {
  auto& hud = reader.object.AddComponent<UIController>();
  // Both buttons are optional, but a path that is given must still resolve.
  Reference(reader, "replayButton", hud.replayButton, false);
  Reference(reader, "skipButton", hud.skipButton, false);
}

void ComponentFactory::AddLevelController(Reader& reader) {
  auto& level = reader.object.AddComponent<LevelController>();
  Reference(reader, "environment", level.environment, true);
}

void ComponentFactory::AddEnvironmentController(Reader& reader) {
  auto& field = reader.object.AddComponent<EnvironmentController>();
  // The four lists run in parallel: the same index in each is the piece of one theme. Holding
  // pointers to the lists lets one loop read them and the next compare them.
  const std::pair<std::string_view, std::vector<Transform*>*> themes[] = {
      {"topEnvironment", &field.topEnvironment},
      {"rightEnvironment", &field.rightEnvironment},
      {"bottomEnvironment", &field.bottomEnvironment},
      {"leftEnvironment", &field.leftEnvironment}};
  for (auto [key, side] : themes) ReferenceList(reader, key, *side, true);
  // Waits until all four lists are read, since each length is compared with topEnvironment.
  // ReferenceList has already given them their full size, so the counts are right although the
  // references are still unresolved. With 3 top and 2 left pieces only leftEnvironment is
  // reported. A side that is absent already has its error and is skipped.
  for (auto [key, side] : themes) {
    const bool given = reader.description.contains(key);
    if (!given || (side->size() == field.topEnvironment.size() && !side->empty())) continue;
    json_.Error(reader.At(key), "every side needs one piece per theme, as many as topEnvironment");
  }
  // Pairs each key with the address of its field, so that a new piece needs only a new row. Every
  // row is required.
  const std::pair<std::string_view, Transform**> pieces[] = {
      {"leftBorder", &field.leftBorder},
      {"topBorder", &field.topBorder},
      {"rightBorder", &field.rightBorder},
      {"bottomBorder", &field.bottomBorder},
      {"topRoad", &field.topRoad},
      {"rightRoad", &field.rightRoad},
      {"bottomRoad", &field.bottomRoad},
      {"leftRoad", &field.leftRoad},
      {"topRoadEndPoint", &field.topRoadEndPoint},
      {"rightRoadEndPoint", &field.rightRoadEndPoint},
      {"bottomRoadEndPoint", &field.bottomRoadEndPoint},
      {"leftOutRoadEndPoint", &field.leftOutRoadEndPoint},
      {"bottomParking", &field.bottomParking},
      {"middleParking", &field.middleParking},
      {"topParking", &field.topParking}};
  for (auto [key, piece] : pieces) Reference(reader, key, *piece, true);
  field.parkingPatternMaterial = MaterialNamed(reader, "parkingPatternMaterial", true);
  if (const auto blend = reader.Positive("blendDuration")) field.blendDuration = *blend;
  ReferenceList(reader, "CubeDistance", field.CubeDistance);
  Reference(reader, "Fail_Panel", field.Fail_Panel, false);
  Reference(reader, "ChangeEnvironment_Panel", field.ChangeEnvironment_Panel, false);
  // Has to follow the lists, because the number of themes is the length of topEnvironment: with 3
  // themes, 0 to 2 pass. Before they are read, the list would have no entries from the file to
  // count.
  if (const auto theme = reader.Int("currentEnvironmentIndex")) {
    if (*theme >= 0 && *theme < static_cast<int>(field.topEnvironment.size())) {
      field.currentEnvironmentIndex = *theme;
    } else {
      json_.Error(reader.At("currentEnvironmentIndex"), "names no theme of the surroundings");
    }
  }
  // Keeps a pointer into the assets and no copy, so the assets must live as long as the controller
  // uses it.
  if (const LevelAssets* assets = Assets(reader)) field.way_PointPos = &assets->wayPointPos;
}

void ComponentFactory::AddEnvironmentStartPanel(Reader& reader) {
  auto& panel = reader.object.AddComponent<EnvironmentStartPanel>();
  Reference(reader, "startCanvasGroup", panel.startCanvasGroup, false);
}

void ComponentFactory::AddEnvironmentWinPanel(Reader& reader) {
  auto& panel = reader.object.AddComponent<EnvironmentWinPanel>();
  Reference(reader, "winCanvasGroup", panel.winCanvasGroup, false);
}

void ComponentFactory::AddLevelEndScreens(Reader& reader) {
  auto& screens = reader.object.AddComponent<LevelEndScreens>();
  // None of these is required, so an end screen without them is accepted; a path that is given
  // still has to lead to a fitting target.
  Reference(reader, "Complete_Panel", screens.Complete_Panel, false);
  Reference(reader, "BackToMainMenu", screens.BackToMainMenu, false);
  Reference(reader, "Complete_Sound", screens.Complete_Sound, false);
}

void ComponentFactory::AddCanvasGroup(Reader& reader) {
  auto& group = reader.object.AddComponent<CanvasGroup>();
  const auto alpha = reader.Number("alpha");
  if (!alpha) return;
  // Both ends are allowed. A value outside is reported and not clamped, and the group keeps the
  // alpha it had.
  if (*alpha >= 0.0f && *alpha <= 1.0f) {
    group.SetAlpha(*alpha);
  } else {
    json_.Error(reader.At("alpha"), "an alpha is 0 to 1");
  }
}

void ComponentFactory::AddButton(Reader& reader) {
  auto& button = reader.object.AddComponent<Button>();
  if (const auto interactable = reader.Bool("interactable")) button.interactable = *interactable;
  // The actions are set before the name is looked at, so a button with no name or a refused one
  // still has them.
  button.onClick = Actions(reader, "onClick");
  const auto name = reader.Text("name");
  if (!name) return;
  // The insert checks and claims the name in one step. The set belongs to the factory, not to the
  // reader, so buttons on different objects clash too. An empty name is caught first and does not
  // enter the set.
  if (name->empty() || !button_names_.insert(*name).second) {
    json_.Error(reader.At("name"), name->empty() ? "a button name is not empty"
                                                 : "another button is named " + Quoted(*name));
    return;
  }
  // Only a named button is registered, and only where the context has an event system. Elsewhere
  // the name is still checked for duplicates.
  if (context_ && context_->events) context_->events->RegisterButton(*name, button);
}

void ComponentFactory::AddIndexPasser(Reader& reader) {
  auto& zone = reader.object.AddComponent<Index_Passer>();
  const Json* process = reader.Field("Process", true);
  const std::string at = reader.At("Process");
  if (!process || !json_.Object(*process, at)) return;
  // The reader knows only the outer key "Process", so the keys inside it are checked here by hand.
  for (const auto& [key, unused] : process->items()) {
    if (key == "PointIndex" || key == "Point") continue;
    json_.Error(JsonAssetReader::Join(at, key),
                "unknown field " + Quoted(key) + " of a route entry; it knows PointIndex, Point");
  }
  if (const auto index = json_.Read<int>(*process, at, "PointIndex")) {
    // Index 0 is valid. A negative one is reported, and the zone keeps its own PointIndex.
    if (*index >= 0) {
      zone.Process.PointIndex = *index;
    } else {
      json_.Error(at + "/PointIndex", "a waypoint index cannot be negative");
    }
  }
  // Queued straight through Defer because Reference looks only at the component's own fields, and
  // Point lies one level deeper. The path is still resolved from the zone's object.
  if (const auto point = json_.Read<std::string>(*process, at, "Point")) {
    Defer(reader.object, *point, at + "/Point", zone.Process.Point);
  }
}

void ComponentFactory::AddJettSound(Reader& reader) {
  auto& zone = reader.object.AddComponent<JettSound>();
  // A zone without this reference is reported but stays on the object.
  Reference(reader, "Jett_Sound", zone.Jett_Sound, true);
}

void ComponentFactory::AddOffMoveAbleObjects(Reader& reader) {
  auto& zone = reader.object.AddComponent<Off_Move_AbleObjects>();
  // Required as well, and resolved from the zone's own object unless the path starts with a slash.
  Reference(reader, "jettSound", zone.jettSound, true);
}

}  // namespace unpark
