#include "input/ui_touch_handler.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "core/game_layers.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/scenery_prop.h"
#include "flow/game_controller.h"
#include "input/car_tap_select.h"
#include "input/tutorial_controller.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/audio_source.h"
#include "platform/effects/particle_system.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {

namespace {

constexpr float kUnlimitedRay = std::numeric_limits<float>::infinity();

void SetShown(GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

LevelEndScreens* EndScreens() {
  return LevelEndScreens::Of(LevelController::Environment());
}

// The roads were closed when the level was won; they open a second after play is asked for.
void ReopenRoads() {
  if (EnvironmentController* field = LevelController::Environment()) {
    field->StartRoutine(field->Active_RoadCollider());
  }
}

}  // namespace

UITouchHandler* UITouchHandler::instance = nullptr;

bool UITouchHandler::Enabled() {
  return instance && instance->enabled_;
}

void UITouchHandler::SetEnabled(bool enabled) {
  if (instance) instance->enabled_ = enabled;
}

void UITouchHandler::Awake() {
  instance = this;
  enabled_ = false;
}

void UITouchHandler::RemapReferences(const CloneMap& map) {
  map.Remap(Hammer);
  map.Remap(CarDestroy_Particle);
  map.Remap(CarDestroy_Particle_Sound);
}

const ComponentFields& UITouchHandler::Fields() {
  using U = UITouchHandler;
  static const ComponentFields fields{
      field::Reference("Hammer", &U::Hammer),
      field::Reference("CarDestroy_Particle", &U::CarDestroy_Particle),
      field::Reference("CarDestroy_Particle_Sound", &U::CarDestroy_Particle_Sound),
  };
  return fields;
}

void UITouchHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UITouchHandler::OnEnable() {
  if (EventSystem* events = EventSystem::Of(scene())) events->SetPointerHandler(*this);
}

void UITouchHandler::OnDisable() {
  if (EventSystem* events = EventSystem::Of(scene())) events->RemovePointerHandler(*this);
}

void UITouchHandler::Start() {
  if (GameController::IsBonusStage(GameController::CurrentLevelId())) ShowTriesText();
}

// ---- Press, drag, release ----

void UITouchHandler::OnPointerDown(const PointerEventData& eventData) {
  // Scenery answers taps whether or not the field takes presses.
  pressedProp_ = PropAt(eventData.position);
  propPressPosition_ = eventData.position;
  if (!Enabled() || LevelController::isReplaying()) return;
  if (GameController::WinStage() && PressWorldSpaceButton(eventData.position)) return;
  GameObject* hit = RaycastField(eventData.position, kFieldRayLength, kCarLayer);
  if (hit == nullptr) {
    LeaveHammerModeUnlessSwinging();
    if (CarTapSelect* select = CarTapSelect::Of(scene())) select->Deselect();
    return;
  }
  auto* car = hit->GetComponent<MovableController>();
  // The struck car is still registered for a swipe below; the strike costs no move.
  const bool struck = TryStrike(car);
  if (car == nullptr || !car->IsInteractable()) return;
  isMouseDown_ = true;
  dragData_.Movable = car;
  dragData_.PressPosition = eventData.position;
  if (!struck) SpendBonusTry(*car);
}

void UITouchHandler::OnDrag(const PointerEventData& eventData) {
  // A finger that slides off is a swipe, not a tap on the prop where it started.
  if (glm::length(eventData.position - propPressPosition_) > kSwipeThreshold) {
    pressedProp_ = nullptr;
  }
  if (!isMouseDown_) return;
  // Points from the finger back to where the press began.
  const Vec2 inputDelta = dragData_.PressPosition - eventData.position;
  if (glm::length(inputDelta) <= kSwipeThreshold) return;
  if (dragData_.Movable) SwipeCar(*dragData_.Movable, inputDelta);
}

bool UITouchHandler::SwipeCar(MovableController& car, Vec2 inputDelta) {
  if (TutorialController::Active()) {
    // A swipe the step does not ask for leaves the press open for the right one.
    if (!TutorialController::Approve(car, inputDelta)) return false;
    Move(car, inputDelta);
    TutorialController::NextStep();
    return true;
  }
  Move(car, inputDelta);
  UIController::SetReplayButtonVisibility(true);
  return true;
}

void UITouchHandler::OnPointerUp(const PointerEventData& eventData) {
  // A press on a car that never became a swipe is a tap: it selects the car.
  const bool tapped = isMouseDown_ && dragData_.Movable &&
                      glm::length(eventData.position - dragData_.PressPosition) <= kSwipeThreshold;
  isMouseDown_ = false;
  if (CarTapSelect* select = tapped ? CarTapSelect::Of(scene()) : nullptr)
    select->Tapped(*dragData_.Movable);
  EnvironmentProp* pressed = pressedProp_;
  pressedProp_ = nullptr;
  // A tap begins and ends on the same prop: the end of a swipe over one is no tap.
  EnvironmentProp* prop = PropAt(eventData.position);
  if (prop && prop == pressed) prop->Tap();
}

EnvironmentProp* UITouchHandler::PropAt(Vec2 screen) const {
  GameObject* hit = RaycastField(screen, kFieldRayLength, kSceneryLayer);
  return hit ? hit->GetComponent<EnvironmentProp>() : nullptr;
}

void UITouchHandler::ForgetPressOn(const MovableController& car) {
  if (!instance || instance->dragData_.Movable != &car) return;
  instance->isMouseDown_ = false;
  instance->dragData_.Movable = nullptr;
}

void UITouchHandler::Move(MovableController& car, Vec2 inputDelta) {
  // A car that has left play since the press (struck, or back in its pool) stays put.
  if (car.gameObject().activeInHierarchy()) car.TryMove(inputDelta);
  isMouseDown_ = false;
}

// ---- The hammer ----

GameObject* UITouchHandler::HammerHead() const {
  if (!Hammer || Hammer->transform().childCount() == 0) return nullptr;
  return &Hammer->transform().GetChild(0).gameObject();
}

// A press away from every car is the way out of hammer mode pressed by mistake.
void UITouchHandler::LeaveHammerModeUnlessSwinging() {
  LevelController* level = LevelController::instance;
  if (level && level->isHammer_Flag && !isFlag_) level->LeaveHammerMode();
}

bool UITouchHandler::TryStrike(MovableController* car) {
  LevelController* level = LevelController::instance;
  if (!level || !level->isHammer_Flag || isFlag_) return false;
  Debug::Log("Current Numnber of Hammer" + std::to_string(level->Hammer_Counter));
  if (level->Hammer_Counter < 1 || car == nullptr) return false;
  // Only a car the player may press now, still in play and not on its way out: a car
  // greyed by the tutorial stays, and a leaving car wins the level by itself.
  if (!car->IsOn || !car->IsInteractable() || car->IsFinishing() ||
      !LevelObjectsSpawner::IsLive(car))
    return false;
  isFlag_ = true;
  const std::uint64_t strike = ++strike_;
  // The markers may be gone before the swing ends (Back, a purchase, a level start): the
  // strike holds each by a handle that tells, never by its bare pointer alone.
  std::vector<ObjectRef> markers;
  for (GameObject* marker : level->Car_Hide_Line_Instantiated) {
    markers.push_back({marker, marker->lifetime()});
  }
  level->Hammer_Remove_Counter();
  auto complete = [this, car = ObjectRef{&car->gameObject(), car->gameObject().lifetime()}, strike,
                   markers = std::move(markers)] { CompleteStrike(car, strike, markers); };
  GameObject* head = HammerHead();
  if (head == nullptr) {
    swing_ = scene().tweens().DelayedCall(kSwingSeconds, std::move(complete), false, &gameObject());
    return true;
  }
  head->SetActive(true);
  Hammer->transform().SetPosition(car->transform().position());
  swing_ = scene()
               .tweens()
               .Rotate(head->transform(), Vec3(0.0f, 0.0f, 90.0f), kSwingSeconds)
               .SetEase(Ease::BounceOut)
               .OnComplete(std::move(complete));
  return true;
}

bool UITouchHandler::ObjectRef::Alive() const {
  return !lifetime.expired() && !object->isDestroyed();
}

void UITouchHandler::CompleteStrike(const ObjectRef& struck, std::uint64_t strike,
                                    const std::vector<ObjectRef>& markers) {
  if (strike != strike_) return;  // the level that struck has ended
  MovableController* car =
      struck.Alive() ? struck.object->GetComponent<MovableController>() : nullptr;
  if (car == nullptr) {
    // The car went with its scene during the swing: nothing is left to strike.
    isFlag_ = false;
    return;
  }
  if (CarDestroy_Particle) {
    CarDestroy_Particle->transform().SetPosition(car->transform().position());
    CarDestroy_Particle->Play();
  }
  if (CarDestroy_Particle_Sound) CarDestroy_Particle_Sound->Play();
  // The strike has landed: the level end it may bring about has no swing to stop.
  isFlag_ = false;
  // A car that left the view during the swing has reported its own finish already.
  if (LevelObjectsSpawner::IsLive(car)) {
    LevelController::MovableFinished(car);
    car->IsOn = false;
    car->gameObject().SetActive(false);
  }

  TweenManager& tweens = scene().tweens();
  tweens.DelayedCall(
      0.5f,
      [markers] {
        std::vector<GameObject*> alive;
        for (const ObjectRef& marker : markers) {
          if (marker.Alive()) alive.push_back(marker.object);
        }
        if (LevelController::instance) LevelController::instance->DestroyCubes(alive);
      },
      true, &gameObject());
  // The head is this strike's only while no later strike has taken it up.
  tweens.DelayedCall(
      1.0f,
      [this, strike] {
        if (strike != strike_) return;
        if (GameObject* head = HammerHead()) head->SetActive(false);
      },
      true, &gameObject());
  LevelController* level = LevelController::instance;
  if (level) level->RestoreHammerButton();
  tweens.DelayedCall(
      1.1f,
      [this, strike] {
        if (strike != strike_) return;
        if (GameObject* head = HammerHead()) {
          scene().tweens().Rotate(head->transform(), Vec3(0.0f), kSwingBackSeconds);
        }
      },
      true, &gameObject());
  if (level) level->isHammer_Flag = false;
}

bool UITouchHandler::CancelStrike() {
  const bool swinging = isFlag_;
  ++strike_;
  isFlag_ = false;
  swing_.Kill();
  if (GameObject* head = HammerHead()) {
    scene().tweens().Kill(*head);
    head->transform().SetEulerAngles(Vec3(0.0f));
    head->SetActive(false);
  }
  return swinging;
}

GameObject* UITouchHandler::RaycastField(Vec2 screen, float length, int layer) const {
  Camera* camera = CameraController::MainCamera();
  PhysicsWorld* physics = PhysicsWorld::Of(scene());
  if (camera == nullptr || physics == nullptr) return nullptr;
  const Ray ray = camera->ScreenPointToRay(screen);
  // The camera of the largest lots stands farther off than the ray's length: the ray still
  // reaches the ground under the touch point, and what stands on it.
  if (ray.direction.y < 0.0f)
    length = std::max(length, -ray.origin.y / ray.direction.y + kGroundMargin);
  RaycastHit hit;
  if (!physics->Raycast(ray, length, MaskOf(layer), hit)) {
    return nullptr;
  }
  return hit.collider ? &hit.collider->gameObject() : nullptr;
}

bool UITouchHandler::PressWorldSpaceButton(Vec2 screen) {
  GameObject* hit = RaycastField(screen, kUnlimitedRay, kWorldSpaceButtonLayer);
  if (hit == nullptr || !hit->CompareTag(kWorldSpaceButtonTag)) return false;
  EventSystem* events = GameController::EventSystem();
  if (events == nullptr) events = EventSystem::Of(scene());
  if (events) events->Submit(*hit);
  return true;
}

// ---- Bonus-stage moves ----

void UITouchHandler::SpendBonusTry(MovableController& car) {
  const int level = GameController::CurrentLevelId();
  NumberOfTries* tries = NumberOfTries::Instance;
  // A won level played again away from the sequence has no move limit.
  if (!GameController::IsBonusStage(level) || tries == nullptr || LevelController::PlayingAside())
    return;
  --tries->TriesForThisLevel;
  tries->RefreshText();
  // Only the press that reaches exactly 0 fails the stage; presses below it count on.
  if (tries->TriesForThisLevel != 0) return;
  LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment());
  if (screens && screens->More_MovesPanel) screens->More_MovesPanel->SetActive(true);
  StartRoutine(ReportBonusFailure(&car, level));
}

Routine UITouchHandler::ReportBonusFailure(MovableController* car, int level) {
  const std::weak_ptr<void> alive = car->gameObject().lifetime();
  const auto settled = [&] {
    if (isMouseDown_) return false;
    if (alive.expired() || !car->gameObject().activeInHierarchy()) return true;
    return !car->isMoving() && !car->isCollisionMovement() && !car->IsFinishing();
  };
  co_await wait_until([&] { return GameController::WinStage() || settled(); });
  if (GameController::WinStage()) co_return;
  if (FirebaseConnection::instance) FirebaseConnection::instance->LevelFail(level);
  if (AnalyticsMediator::instance) {
    AnalyticsMediator::instance->LogGA_Event("TQ_Level_Start", static_cast<float>(level));
  }
}

void UITouchHandler::ShowTriesText() {
  if (NumberOfTries::Instance) NumberOfTries::Instance->RefreshText();
}

// ---- Buttons ----

void UITouchHandler::OnPlayClick() {
  if (LevelEndScreens* screens = EndScreens()) SetShown(screens->Complete_Panel, false);
  ReopenRoads();
  LevelController::DestroyLevel();
  GameController::StartLevel(GameController::ActualLevelId(), true);
  GameController::StartGame();
  if (LevelController* level = LevelController::instance) {
    level->Cars = scene().FindAllWithTag(kPlayerTag);
  }
}

void UITouchHandler::OnClick_Restart() {
  GameController::StepBackForReplay();
  if (LevelEndScreens* screens = EndScreens()) SetShown(screens->Complete_Panel, false);
  ReopenRoads();
  LevelController::DestroyLevel();
  GameController::StartLevel(GameController::ActualLevelId(), true);
  GameController::StartGame();
}

}  // namespace unpark
