#include "level/level_controller.h"

#include <string>

#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/input_gate.h"
#include "input/tutorial_controller.h"
#include "level/level.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "level/levels_reward.h"
#include "platform/log/debug_log.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/number_of_tries.h"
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
  if (instance != this) return;
  instance = nullptr;
  current_level_ = nullptr;
  isReplaying = false;
  coinsAmount = 0;
  Cars.clear();
  levelEnded_ = false;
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
  current_level_ = &level;
  levelEnded_ = false;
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
  TutorialController::Init(current_level_);
}

void LevelController::InitLevelWithTransition(const Level& level) {
  InputGate::Enabled = false;
  MakeCurrent(level);
  EnvironmentController* field = Environment();
  if (field && field->EnvironmentWinPanel()) field->EnvironmentWinPanel()->HideWinCanvas();
  if (field) field->NewLevelTransition(level);
  BounceInThenOpenInput();
  UIController::SetSkipButtonVisibility(true);
  CameraController::ChangeAngleToGamePosition(level);
}

void LevelController::LoadObstaclesAndCars() {
  InputGate::Enabled = false;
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
        InputGate::Enabled = true;
        TutorialController::Init(current_level_);
      },
      false, &instance->gameObject());
}

void LevelController::ReplayLevel() {
  if (isReplaying || !Ready("A replay")) return;
  instance->StartRoutine(instance->Replay());
}

Routine LevelController::Replay() {
  // Cleared however the routine ends, so a stopped replay never blocks the next one.
  struct ReplayFlag {
    ReplayFlag() { isReplaying = true; }
    ~ReplayFlag() { isReplaying = false; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;
  } flag;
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
  if (!LevelObjectsSpawner::IsMovablesEmpty() || levelEnded_) return;
  levelEnded_ = true;
  // The flow advances the level number first; the reward below is read for the new one.
  if (GameController::instance) GameController::instance->FinishLevel();
  FinishLevel();
}

int LevelController::RewardFor(int levelNumber) {
  const NumberOfTries* tries = NumberOfTries::Instance;
  const std::vector<int>* rewards = tries ? &tries->Levels_Reward().Level_Reward : nullptr;
  if (!rewards || levelNumber < 0 || levelNumber >= static_cast<int>(rewards->size())) {
    Debug::LogError("[LevelController]: No coin reward for level number " +
                    std::to_string(levelNumber) + "; the level pays 0 coins");
    return 0;
  }
  return (*rewards)[static_cast<std::size_t>(levelNumber)];
}

void LevelController::FinishLevel() {
  InputGate::Enabled = false;
  if (Ready("The level end")) instance->StartRoutine(LevelObjectsSpawner::HideBounceObstacles());
  EnvironmentController* field = Environment();
  if (field) field->BlendToClear();
  const int entry = RewardFor(GameController::CurrentLevelId());
  coinsAmount = entry;
  Debug::Log("Cash" + std::to_string(entry));
  Debug::Log("Cash_000" + std::to_string(coinsAmount));
  if (LevelEndScreens* screens = LevelEndScreens::Of(field); screens && current_level_) {
    screens->ShowWinPanel(*current_level_, coinsAmount);
  }
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  if (current_level_) CameraController::ChangeAngleToMenuPosition(*current_level_);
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
