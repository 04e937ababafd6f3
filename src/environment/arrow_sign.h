#pragma once

// A sign with arrows. Every 30 seconds it may blink its bottom or middle arrows by itself;
// taps run its top arrows through four states, the first and last needing 2 seconds since
// the previous tap, the middle two 1 second.

#include "environment/scenery_prop.h"

namespace unpark {

class Animator;

class ArrowSign final : public ComponentOf<ArrowSign, EnvironmentProp> {
 public:
  static constexpr float kIdleEverySeconds = 30.0f;

  void Tap() override;
  void Awake() override;
  void Update() override;
  int arrowState() const { return arrowState_; }

 private:
  Animator* animator_ = nullptr;
  int arrowState_ = 0;
  float lastTime_ = 0.0f;
  float lastTimeBottomArrows_ = 0.0f;
};

}  // namespace unpark
