#include "level/level_controller.h"

namespace unpark {

LevelController* LevelController::instance = nullptr;
const Level* LevelController::current_level_ = nullptr;

void LevelController::Awake() {
  instance = this;
}

void LevelController::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  current_level_ = nullptr;
}

}  // namespace unpark
