#include "input/ui_touch_handler.h"

#include <limits>
#include <memory>

#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "core/game_layers.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/scenery_prop.h"
#include "flow/game_controller.h"
#include "input/tutorial_controller.h"
#include "level/level_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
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
  if (!Enabled()) return;
  if (GameController::WinStage() && PressWorldSpaceButton(eventData.position)) return;
  GameObject* hit = RaycastField(eventData.position, kFieldRayLength, kCarLayer);
  if (hit == nullptr) return;

  // The hammer strike goes here: with hammer mode on and no strike under way (`isFlag_`),
  // the pressed car is struck. The press below still registers the struck car.

  auto* car = hit->GetComponent<MovableController>();
  if (car == nullptr || !car->IsInteractable()) return;
  isMouseDown_ = true;
  dragData_.Movable = car;
  dragData_.PressPosition = eventData.position;
  SpendBonusTry(*car);
}

void UITouchHandler::OnDrag(const PointerEventData& eventData) {
  if (!isMouseDown_) return;
  // Points from the finger back to where the press began.
  const Vec2 inputDelta = dragData_.PressPosition - eventData.position;
  if (glm::length(inputDelta) <= kSwipeThreshold) return;
  if (TutorialController::Active()) {
    // A swipe the step does not ask for leaves the press open for the right one.
    if (!TutorialController::Approve(inputDelta)) return;
    Move(inputDelta);
    TutorialController::NextStep();
    return;
  }
  Move(inputDelta);
  UIController::SetReplayButtonVisibility(true);
}

void UITouchHandler::OnPointerUp(const PointerEventData& eventData) {
  isMouseDown_ = false;
  GameObject* hit = RaycastField(eventData.position, kFieldRayLength, kSceneryLayer);
  if (hit == nullptr) return;
  if (auto* prop = hit->GetComponent<EnvironmentProp>()) prop->Tap();
}

void UITouchHandler::Move(Vec2 inputDelta) {
  // A car that has left play since the press (struck, or back in its pool) stays put.
  MovableController* car = dragData_.Movable;
  if (car != nullptr && car->gameObject().activeInHierarchy()) car->TryMove(inputDelta);
  isMouseDown_ = false;
}

GameObject* UITouchHandler::RaycastField(Vec2 screen, float length, int layer) const {
  Camera* camera = CameraController::MainCamera();
  PhysicsWorld* physics = PhysicsWorld::Of(scene());
  if (camera == nullptr || physics == nullptr) return nullptr;
  RaycastHit hit;
  if (!physics->Raycast(camera->ScreenPointToRay(screen), length, MaskOf(layer), hit)) {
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
  if (!GameController::IsBonusStage(level) || tries == nullptr) return;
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
