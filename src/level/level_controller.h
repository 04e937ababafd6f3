#pragma once

// Owns the level being played. For now it only holds the current level; the level
// start, end and replay steps arrive with the playable level.

#include "platform/scene/component.h"

namespace unpark {

class Level;

class LevelController final : public ComponentOf<LevelController> {
 public:
  static LevelController* instance;

  // The level on the field, or null before the first level is shown.
  static const Level* CurrentLevel() { return current_level_; }
  // Makes `level` current. The level start operations call it; tests may too.
  static void SetCurrentLevel(const Level* level) { current_level_ = level; }

  void Awake() override;
  void OnDestroy() override;

 private:
  static const Level* current_level_;
};

}  // namespace unpark
