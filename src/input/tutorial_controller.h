#pragma once

// The guided tutorial levels. For now no level has a tutorial: every set-up clears it and
// makes every live car pressable, and every swipe is accepted. The pointer overlay and
// the scripted steps come with the tutorial itself.
//
// The static operations reach the scene's one controller; without it they do nothing.

#include "core/types.h"
#include "platform/scene/component.h"

namespace unpark {

struct Level;

class TutorialController final : public ComponentOf<TutorialController> {
 public:
  static TutorialController* instance;

  // True while a tutorial runs.
  static bool Active() { return instance && instance->active_; }
  // Sets up the tutorial of `level` (none clears it). The level's cars must be live.
  static void Init(const Level* level);
  // The level the tutorial was last set up for, or null before the first set-up.
  static const Level* TutorialLevel() { return instance ? instance->level_ : nullptr; }
  // Whether a swipe (press position minus pointer position) fits the current step.
  static bool Approve(Vec2 inputDelta);
  // The current step has been done.
  static void NextStep();

  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  bool active_ = false;
  const Level* level_ = nullptr;
};

}  // namespace unpark
