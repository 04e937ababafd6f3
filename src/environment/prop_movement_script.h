#pragma once

// A prop that drifts toward a target position and jumps back to where it started once it
// gets there, again and again; and, or instead, turns toward a target rotation the same way.
// The turn is kept in its own Euler angles, not read back from the transform (which would
// hand back -1 as 359), so a negative target is reached like any other.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class PropMovementScript final : public ComponentOf<PropMovementScript> {
 public:
  static const ComponentFields& Fields();
  // Nearer than this to a target counts as there; a smaller threshold is raised to it.
  static constexpr float kLeastThreshold = 0.15f;

  // Scene data.
  float TrahsHold = kLeastThreshold;
  bool isMoving = false;
  Vec3 targetPosition{0.0f};
  float speed = 1.0f;  // world units a second
  bool isRotating = false;
  Vec3 targetRotation{0.0f};   // Euler degrees
  float speedRotation = 1.0f;  // radians a second

  void Start() override;
  void Update() override;

  // Turns `current` toward `target` by at most `maxRadians`, changing its length by at
  // most `maxLengthDelta`.
  static Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthDelta);

 private:
  Vec3 startPosition_{0.0f};
  Vec3 startRotation_{0.0f};
  Vec3 rotation_{0.0f};
};

}  // namespace unpark
