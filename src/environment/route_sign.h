#pragma once

// A route sign that flips between its two faces, "66" and "69", on a tap; at most one flip
// every 2 seconds.

#include "environment/scenery_prop.h"

namespace unpark {

class Animator;

class RouteSign final : public ComponentOf<RouteSign, EnvironmentProp> {
 public:
  static constexpr float kTapGuardSeconds = 2.0f;

  void Tap() override;
  void Awake() override;
  bool is66() const { return is66_; }

 private:
  Animator* animator_ = nullptr;
  bool is66_ = true;
  float lastTapTime_ = 0.0f;
};

}  // namespace unpark
