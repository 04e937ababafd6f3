#include "level/level_controller.h"

#include <optional>
#include <string>

#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/log/debug_log.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {

LevelController* LevelController::instance = nullptr;

namespace {

// Input stays closed this long after a level's objects start to appear.
constexpr float kInputLockSeconds = 1.0f;
// Two leaving cars on one road keep this many cells between them, beyond their lengths.
constexpr int kLeavingGap = 10;

int LengthOf(const MovableController& car) {
  const MovableObject* kind = car.Data().MovableObject();
  return kind ? kind->Size().y : 1;
}

}  // namespace

void LevelController::Awake() {
  instance = this;
}

void LevelController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LevelController::SetCurrentLevel(const Level* level) {
  if (!Ready("Setting the current level")) return;
  instance->current_level_ = level;
  instance->levelEnded_ = false;
}

void LevelController::RemapReferences(const CloneMap& map) {
  map.Remap(environment);
}

EnvironmentController* LevelController::Environment() {
  return instance ? instance->environment : nullptr;
}

bool LevelController::Ready(const char* operation) {
  if (instance) return true;
  Debug::LogError(std::string("[LevelController]: ") + operation +
                  " needs a level controller in the scene");
  return false;
}

void LevelController::MakeCurrent(const Level& level) {
  SetCurrentLevel(&level);
}

void LevelController::InitLevelWithLogo(const Level& level) {
  MakeCurrent(level);
  if (EnvironmentController* field = Environment()) field->Init(level, true);
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
}

void LevelController::InitLevel(const Level& level) {
  MakeCurrent(level);
  if (EnvironmentController* field = Environment()) field->Init(level, false);
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
  LevelObjectsSpawner::SpawnObstacles(true);
  LevelObjectsSpawner::SpawnCars(true);
  TutorialController::Init(CurrentLevel());
}

void LevelController::ClearLeftCars() {
  LevelObjectsSpawner::DisableMovables();
  LevelPoolHandler::ReturnMovablesToPool();
}

void LevelController::InitLevelWithTransition(const Level& level) {
  UITouchHandler::SetEnabled(false);
  ClearLeftCars();
  MakeCurrent(level);
  EnvironmentController* field = Environment();
  if (field && field->EnvironmentWinPanel()) field->EnvironmentWinPanel()->HideWinCanvas();
  if (field) field->NewLevelTransition(level);
  BounceInThenOpenInput();
  UIController::SetSkipButtonVisibility(true);
  CameraController::ChangeAngleToGamePosition(level);
}

void LevelController::LoadObstaclesAndCars() {
  UITouchHandler::SetEnabled(false);
  if (EnvironmentController* field = Environment()) field->FirstTap();
  BounceInThenOpenInput();
}

void LevelController::BounceInThenOpenInput() {
  if (!Ready("Bouncing a level in")) return;
  instance->StartRoutine(LevelObjectsSpawner::SpawnBounceCars());
  instance->StartRoutine(LevelObjectsSpawner::SpawnBounceObstacles());
  // Input opens on time whether or not every object has finished bouncing in.
  instance->scene().tweens().DelayedCall(
      kInputLockSeconds,
      [] {
        UITouchHandler::SetEnabled(true);
        TutorialController::Init(CurrentLevel());
      },
      false, &instance->gameObject());
}

void LevelController::ReplayLevel() {
  if (isReplaying() || !Ready("A replay")) return;
  instance->StartRoutine(instance->Replay());
}

Routine LevelController::Replay() {
  // Cleared however the routine ends, so a stopped replay never blocks the next one.
  struct ReplayFlag {
    bool& replaying;
    explicit ReplayFlag(bool& flag) : replaying(flag) { replaying = true; }
    ~ReplayFlag() { replaying = false; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;
  } flag(replaying_);
  co_await LevelObjectsSpawner::HideBounceCars();
  co_await LevelObjectsSpawner::SpawnBounceCars();
}

void LevelController::DestroyLevel() {
  LevelPoolHandler::ReturnObstaclesToPool();
  LevelPoolHandler::ReturnMovablesToPool();
  LevelObjectsSpawner::DisableMovables();
}

void LevelController::MovableFinished(MovableController* car) {
  LevelObjectsSpawner::RemoveCar(car);
  if (!instance || !LevelObjectsSpawner::IsMovablesEmpty() || instance->levelEnded_) return;
  instance->levelEnded_ = true;
  // The flow advances the level number first; the reward below is read for the new one.
  if (GameController::instance) GameController::instance->FinishLevel();
  FinishLevel();
}

void LevelController::FinishLevel() {
  UITouchHandler::SetEnabled(false);
  if (Ready("The level end")) instance->StartRoutine(LevelObjectsSpawner::HideBounceObstacles());
  EnvironmentController* field = Environment();
  if (field) field->BlendToClear();
  const std::optional<LevelResult> won = GameController::LastWin();
  const int coins = won ? won->reward : 0;
  Debug::Log("Cash" + std::to_string(coins));
  Debug::Log("Cash_000" + std::to_string(coins));
  const Level* level = CurrentLevel();
  if (LevelEndScreens* screens = LevelEndScreens::Of(field); screens && level) {
    screens->ShowWinPanel(*level, coins);
  }
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  if (level) CameraController::ChangeAngleToMenuPosition(*level);
}

Vec3 LevelController::GetFinishPosition(const Transform* road) {
  const EnvironmentController* field = Environment();
  if (!field) {
    Debug::LogError("[LevelController]: No playing field; a road has no end point");
    return Vec3(0.0f);
  }
  return field->GetFinishPosition(road);
}

bool LevelController::IsOtherFinishingMovableClose(const MovableController& current) {
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* other = LevelObjectsSpawner::GetCar(i);
    if (!other || other == &current || !other->IsFinishing() ||
        other->IsWaitingForOtherCarToPass() || other->Road() != current.Road()) {
      continue;
    }
    const Vec3 finish = GetFinishPosition(current.Road());
    const float toExit = glm::distance(current.Position(), finish);
    const float otherToExit = glm::distance(other->Position(), finish);
    const int otherLength = LengthOf(*other);
    // A car well ahead is on its way out and no longer in the way.
    if (toExit > otherToExit + static_cast<float>(otherLength)) continue;
    const int spacing = (otherLength + LengthOf(current)) / 2 + kLeavingGap;
    if (glm::distance(current.Position(), other->Position()) < static_cast<float>(spacing)) {
      return true;
    }
  }
  return false;
}

// ---- Scene data ----

const ComponentFields& LevelController::Fields() {
  static const ComponentFields fields{
      field::Reference("environment", &LevelController::environment).Required(),
  };
  return fields;
}

}  // namespace unpark
