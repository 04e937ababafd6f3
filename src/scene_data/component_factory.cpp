/*
 * Creates the components that a scene or template description asks for and fills them from its
 * fields. One table pairs each type name with a way to add the component, its field list and an
 * optional wiring step, and Add runs an entry through these in a fixed order. The field walker
 * does the reading and reporting, while the wiring steps supply what plain fields cannot, such as
 * level assets and the event system. Those come from the scene context, which may be null, as when
 * a template is built. References between objects wait for ResolveReferences, after the Add calls.
 */
#include "scene_data/component_factory.h"

#include <algorithm>

#include "ads/mediation_manager.h"
#include "ads/mediation_network_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "environment/arrow_sign.h"
#include "environment/boy_controller.h"
#include "environment/building_sign.h"
#include "environment/camera_controller.h"
#include "environment/camera_zoom.h"
#include "environment/delayed_object_disabler.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/prop_movement_script.h"
#include "environment/route_sign.h"
#include "environment/start_panel.h"
#include "environment/traffic_light.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/car_tap_select.h"
#include "input/tutorial_controller.h"
#include "input/tutorial_pointer.h"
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
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/bonus_level_entry.h"
#include "ui/booster_badges.h"
#include "ui/daily_lot.h"
#include "ui/game_ui_controller.h"
#include "ui/hint_controller.h"
#include "ui/kestrune_toggle.h"
#include "ui/level_select_panel.h"
#include "ui/move_counter.h"
#include "ui/move_history.h"
#include "ui/number_of_tries.h"
#include "ui/panel_target.h"
#include "ui/setting_toggle.h"
#include "ui/store_manager.h"
#include "ui/ui_controller.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/barrier_open_close.h"
#include "vehicles/coin.h"
#include "vehicles/coins_rain.h"
#include "vehicles/index_passer.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_collision_animation.h"
#include "vehicles/obstacle_collision_particle.h"
#include "vehicles/obstacle_controller.h"
#include "vehicles/off_move_able_objects.h"

namespace unpark {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Join(const std::vector<std::string_view>& names) {
  std::string joined;
  for (std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
  return joined;
}

// Stands in for types that declare no fields, so that Add can call the field function of any entry
// without testing it for null.
const ComponentFields& NoFields() {
  static const ComponentFields fields;
  return fields;
}

}  // namespace

template <typename T>
ComponentFactory::Kind ComponentFactory::KindOf(std::string_view name,
                                                void (ComponentFactory::*wire)(Reading&)) {
  const ComponentFields& (*fields)() = &NoFields;
  // Whether a type has a static Fields() is found out at compile time, so giving a component one
  // is enough to have its fields read. A type without it still compiles and gets the empty list.
  if constexpr (requires { T::Fields(); }) fields = &T::Fields;
  return Kind{name, typeid(T),
              [](GameObject& object) -> Component& { return object.AddComponent<T>(); }, fields,
              wire};
}

// Every kind of component the data may name, under its name.
const std::vector<ComponentFactory::Kind>& ComponentFactory::Kinds() {
  using F = ComponentFactory;
  // Built once, on first use. A component has to be listed here before data can name it, and names
  // must be unique because Add takes the first match. The order is also that of the known types
  // listed in the error for an unknown name.
  static const std::vector<Kind> kKinds{
      KindOf<Rigidbody>("Rigidbody"),
      KindOf<BoxCollider>("BoxCollider"),
      KindOf<MeshRenderer>("MeshRenderer"),
      KindOf<ParticleSystem>("ParticleSystem", &F::CheckParticleLook),
      KindOf<Animator>("Animator"),
      KindOf<MovableController>("MovableController"),
      KindOf<ObstacleController>("ObstacleController"),
      KindOf<ObstacleCollisionAnimation>("ObstacleCollisionAnimation"),
      KindOf<ObstacleCollisionParticle>("ObstacleCollisionParticle"),
      KindOf<Camera>("Camera"),
      KindOf<CameraController>("CameraController"),
      KindOf<CameraZoom>("CameraZoom"),
      KindOf<GameController>("GameController", &F::WireGameController),
      KindOf<LevelController>("LevelController"),
      KindOf<LevelPoolHandler>("LevelPoolHandler"),
      KindOf<LevelObjectsSpawner>("LevelObjectsSpawner"),
      KindOf<EnvironmentController>("EnvironmentController", &F::WireEnvironmentController),
      KindOf<EnvironmentStartPanel>("EnvironmentStartPanel"),
      KindOf<EnvironmentWinPanel>("EnvironmentWinPanel"),
      KindOf<LevelEndScreens>("LevelEndScreens"),
      KindOf<RectTransform>("RectTransform"),
      KindOf<Canvas>("Canvas"),
      KindOf<CanvasScaler>("CanvasScaler"),
      KindOf<CanvasGroup>("CanvasGroup"),
      KindOf<Image>("Image"),
      KindOf<Text>("Text"),
      KindOf<Button>("Button", &F::WireButton),
      KindOf<Toggle>("Toggle"),
      KindOf<AudioSource>("AudioSource"),
      KindOf<Index_Passer>("Index_Passer"),
      KindOf<Coin>("Coin"),
      KindOf<CoinsRain>("CoinsRain"),
      KindOf<JettSound>("JettSound"),
      KindOf<Off_Move_AbleObjects>("Off_Move_AbleObjects"),
      KindOf<Barrier_Open_Close>("Barrier_Open_Close"),
      KindOf<UITouchHandler>("UITouchHandler"),
      KindOf<CarTapSelect>("CarTapSelect"),
      KindOf<TutorialController>("TutorialController"),
      KindOf<TutorialPointer>("TutorialPointer"),
      KindOf<TrafficLight>("TrafficLight"),
      KindOf<RouteSign>("RouteSign"),
      KindOf<ArrowSign>("ArrowSign"),
      KindOf<BuildingSign>("BuildingSign"),
      KindOf<PropMovementScript>("PropMovementScript"),
      KindOf<Boy_Controller>("Boy_Controller"),
      KindOf<DelayedObjectDisabler>("DelayedObjectDisabler"),
      KindOf<Store_Manager>("Store_Manager"),
      KindOf<UIController>("UIController"),
      KindOf<GameUIController>("GameUIController"),
      KindOf<KestruneToggle>("KestruneToggle"),
      KindOf<SettingToggle>("SettingToggle"),
      KindOf<BoosterBadges>("BoosterBadges"),
      KindOf<HintController>("HintController"),
      KindOf<MoveHistory>("MoveHistory"),
      KindOf<MoveCounter>("MoveCounter"),
      KindOf<LevelSelectPanel>("LevelSelectPanel"),
      KindOf<DailyLot>("DailyLot"),
      KindOf<NumberOfTries>("NumberOfTries"),
      KindOf<UnlockBonusLevels>("UnlockBonusLevels"),
      KindOf<BonusLevelEntry>("BonusLevelEntry"),
      KindOf<PanelTarget>("PanelTarget"),
      KindOf<MediationManager>("MediationManager"),
      KindOf<MediationNetworkManager>("MediationNetworkManager"),
      KindOf<FirebaseConnection>("FirebaseConnection"),
      KindOf<AnalyticsMediator>("AnalyticsMediator"),
      KindOf<GameAudioController>("GameAudioController"),
  };
  return kKinds;
}

ComponentFactory::ComponentFactory(JsonAssetReader& json, const Materials& materials,
                                   SceneContext* context, const SceneCatalogues* catalogues)
    : context_(context),
      walker_(
          json, materials, &ComponentFactory::TypeName,
          [this](std::string_view hook, std::function<void()> run) {
            // This is the only hook acted on. Others are ignored, as is this one when there is no
            // context, and a later one replaces an earlier one.
            if (context_ && hook == "startupZoomFinished") {
              context_->startupZoomFinished = std::move(run);
            }
          },
          catalogues) {}

std::vector<std::string_view> ComponentFactory::TypeNames() {
  std::vector<std::string_view> names;
  // The views refer to names in the static table, so they stay valid after the call.
  for (const Kind& kind : Kinds()) names.push_back(kind.name);
  return names;
}

std::string ComponentFactory::TypeName(std::type_index type) {
  // Neither GameObject nor Transform is in the table, since data cannot ask for them as
  // components, so they get their names here. A type that is unknown altogether falls back to a
  // general word instead of failing.
  if (type == typeid(GameObject)) return "object";
  if (type == typeid(Transform)) return "Transform";
  for (const Kind& kind : Kinds()) {
    if (kind.type == type) return std::string(kind.name);
  }
  return "component";
}

GameObject* ComponentFactory::FindByPath(GameObject& from, std::string_view path) {
  // The namespace has to be spelled out: an unqualified call would find this member first and
  // recurse without end.
  return unpark::FindByPath(from, path);
}

GameObject* ComponentFactory::Resolve(GameObject& from, std::string_view path,
                                      const std::vector<GameObject*>& roots) {
  return FieldWalker::Resolve(from, path, roots);
}

// Handles one entry of an object's component list. The steps build on each other: the component
// must exist before its fields can be filled, and the wiring step runs on a component whose plain
// fields have already been walked.
void ComponentFactory::Add(const Json& description, const std::string& path, GameObject& object) {
  JsonAssetReader& json = walker_.json();
  if (!json.Object(description, path)) return;
  const std::optional<std::string> type = json.Read<std::string>(description, path, "type");
  if (!type) return;
  const auto& kinds = Kinds();
  const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const Kind& entry) { return entry.name == *type; });
  // An unknown type leaves the object as it was. The message lists the names that would have
  // worked.
  if (kind == kinds.end()) {
    json.Error(path + "/type",
               "unknown component type " + Quoted(*type) + "; known types: " + Join(TypeNames()));
    return;
  }
  // The component is attached before its fields are read, so it remains on the object even when
  // some of them are reported.
  Component& component = kind->add(object);
  Reading reading{description, path, object, kind->name, &component};
  walker_.Walk(reading, kind->fields());
  if (kind->wire) (this->*kind->wire)(reading);
  // Applied after fields and wiring, so the component is switched on or off only once it has been
  // set up. Without an "enabled" value it keeps the state it was created with.
  if (const std::optional<bool> enabled = walker_.Bool(reading, "enabled")) {
    component.SetEnabled(*enabled);
  }
  // Comes last because the steps above read fields too: a button's "name", for example, is read by
  // its wiring step.
  walker_.ReportUnknownFields(reading);
}

// A separate pass, because a reference may name an object that is created only after the component
// holding it.
void ComponentFactory::ResolveReferences() {
  walker_.ResolveReferences(roots_);
}

// ---- What the scene gives its own pieces ----

const LevelAssets* ComponentFactory::Assets(Reading& reading) {
  // No context and a context without assets are treated alike: the problem is reported at the
  // component's "type" and null is returned, which the callers have to cope with.
  const LevelAssets* assets = context_ ? context_->assets : nullptr;
  if (!assets) {
    walker_.json().Error(
        reading.path + "/type",
        "a " + std::string(reading.type) + " belongs in the scene file, not in a template");
  }
  return assets;
}

void ComponentFactory::WireGameController(Reading& reading) {
  // The cast is sound only because the table pairs this step with GameController alone. Pairing a
  // wiring step with another type would still compile, so check the table when changing either.
  auto& game = static_cast<GameController&>(*reading.component);
  // After a reported problem this passes null on, whereas the environment controller's step leaves
  // its field alone.
  game.SetAssets(Assets(reading));
  if (context_) game.SetEventSystem(context_->events);
}

// Its waypoint positions are the level assets' own.
void ComponentFactory::WireEnvironmentController(Reading& reading) {
  auto& field = static_cast<EnvironmentController&>(*reading.component);
  // The component is given the address of the assets' own list, not a copy, so the assets must
  // outlive it.
  if (const LevelAssets* assets = Assets(reading)) field.way_PointPos = &assets->wayPointPos;
}

// An effect is drawn with the look named by its object, so the object's name is the
// effect's name in the look file.
void ComponentFactory::CheckParticleLook(Reading& reading) {
  const NameCatalogue* looks = walker_.catalogues().particleLooks();
  const std::string& name = reading.object.name();
  // Without a catalogue of looks there is nothing to compare with, and the check is skipped.
  if (!looks || looks->Contains(name)) return;
  // The fault lies in the object's name, so the component's part is cut off the path:
  // "/objects/3/components/0" becomes "/objects/3", and the error goes to "/objects/3/name".
  // Searching from the end removes only the innermost component.
  const std::string object_path = reading.path.substr(0, reading.path.rfind("/components/"));
  walker_.json().Error(object_path + "/name",
                       looks->Unknown(name) + " (an effect plays the look its object is named by)");
}

// The runner presses a button by its name, unique in the file.
void ComponentFactory::WireButton(Reading& reading) {
  const auto name = walker_.Text(reading, "name");
  // A button without a readable name still exists, but it is not registered and so cannot be
  // pressed by name.
  if (!name) return;
  // The insertion doubles as the duplicate test, its second result being false for a name already
  // taken. Empty names are caught first and never enter the set. The first button with a name
  // keeps it; a later one is reported and not registered.
  if (name->empty() || !button_names_.insert(*name).second) {
    walker_.json().Error(reading.At("name"), name->empty()
                                                 ? "a button name is not empty"
                                                 : "another button is named " + Quoted(*name));
    return;
  }
  auto& button = static_cast<Button&>(*reading.component);
  // Names are checked even when there is no event system to register with, so duplicates are
  // reported in that case too.
  if (context_ && context_->events) context_->events->RegisterButton(*name, button);
}

}  // namespace unpark
