#pragma once

// The guided tutorial levels. For now no level has a tutorial: every set-up clears it and
// makes every live car pressable, every swipe is accepted, and the calls are counted so
// the level flow can be checked. The pointer overlay and the scripted steps come with the
// tutorial itself.

#include "core/types.h"
#include "platform/scene/component.h"

namespace unpark {

struct Level;

class TutorialController final : public ComponentOf<TutorialController> {
 public:
  static TutorialController* instance;

  // True while a tutorial runs.
  static bool Active() { return active_; }
  // Sets up the tutorial of `level` (none clears it). The level's cars must be live.
  static void Init(const Level* level);
  // Whether a swipe (press position minus pointer position) fits the current step.
  static bool Approve(Vec2 inputDelta);
  // The current step has been done.
  static void NextStep();

  // What was asked since the last clear.
  static int InitCount() { return init_count_; }
  static const Level* LastInitLevel() { return last_init_level_; }
  static int NextStepCount() { return next_step_count_; }
  static void ClearCalls();

  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  static inline bool active_ = false;
  static inline int init_count_ = 0;
  static inline const Level* last_init_level_ = nullptr;
  static inline int next_step_count_ = 0;
};

}  // namespace unpark
