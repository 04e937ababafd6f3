#include "input/tutorial_controller.h"

#include "level/level_objects_spawner.h"

namespace unpark {

TutorialController* TutorialController::instance = nullptr;

void TutorialController::Init(const Level* level) {
  ++init_count_;
  last_init_level_ = level;
  active_ = false;
  // Without a tutorial nothing limits which car may be pressed.
  LevelObjectsSpawner::ResetInteractables();
}

bool TutorialController::Approve(Vec2 /*inputDelta*/) {
  return true;
}

void TutorialController::NextStep() {
  ++next_step_count_;
}

void TutorialController::ClearCalls() {
  init_count_ = 0;
  last_init_level_ = nullptr;
  next_step_count_ = 0;
}

void TutorialController::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  active_ = false;
  last_init_level_ = nullptr;
}

}  // namespace unpark
