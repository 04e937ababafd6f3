#pragma once

// The obstacle's hit animation: one of four animator triggers, picked by where the hit
// came from as seen from the obstacle.

#include <string_view>

#include "core/types.h"
#include "platform/scene/component.h"

namespace unpark {

class Animator;

class ObstacleCollisionAnimation final : public ComponentOf<ObstacleCollisionAnimation> {
 public:
  static constexpr std::string_view kCollidedTrigger = "Collided Trigger";
  static constexpr std::string_view kCollided90Trigger = "Collided 90 Degrees Trigger";
  static constexpr std::string_view kCollided180Trigger = "Collided 180 Degrees Trigger";
  static constexpr std::string_view kCollided270Trigger = "Collided 270 Degrees Trigger";

  // The animator on this object, looked up when the object is first active.
  Animator* animator = nullptr;

  // `direction` is the hit seen from the obstacle: forward, left, back or right fire
  // their trigger; any other vector fires none.
  void Collide(Vec3 direction);

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
