#include "input/tutorial_controller.h"

#include "level/level_objects_spawner.h"

namespace unpark {

TutorialController* TutorialController::instance = nullptr;

void TutorialController::Init(const Level* level) {
  if (instance) {
    instance->level_ = level;
    instance->active_ = false;
  }
  // Without a tutorial nothing limits which car may be pressed.
  LevelObjectsSpawner::ResetInteractables();
}

bool TutorialController::Approve(Vec2 /*inputDelta*/) {
  return true;
}

void TutorialController::NextStep() {
  // No tutorial has steps yet.
}

void TutorialController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace unpark
