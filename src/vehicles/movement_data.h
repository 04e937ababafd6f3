#pragma once

// One step of an obstacle's scripted movement: where its movable part ends up, how it
// gets there, and whether the blocking collider is on during and after the step.

#include "core/easing.h"
#include "core/types.h"

namespace unpark {

struct MovementData {
  Ease easeFunction = Ease::Linear;
  float duration = 0.0f;
  Vec3 position{0.0f};
  bool isInteractable = true;

  Ease EaseFunction() const { return easeFunction; }
  float Duration() const { return duration; }
  Vec3 Position() const { return position; }
  bool IsSnteractable() const { return isInteractable; }
};

}  // namespace unpark
