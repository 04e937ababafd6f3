/*
 * Picks an animator trigger by comparing a hit direction, given in the obstacle's own frame, with
 * four horizontal unit axes. The direction must have unit length, since a longer or shorter vector
 * matches no axis and the hit stays without animation.
 */
#include "vehicles/obstacle_collision_animation.h"

#include <array>
#include <utility>

#include "platform/effects/animator.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"

namespace unpark {
namespace {

// The hit direction arrives from a rotation, so it may carry rounding noise.
constexpr float kDirectionTolerance = 1e-5f;

bool Approximately(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  // The squared length is held against the squared tolerance, which saves a root.
  return glm::dot(d, d) < kDirectionTolerance * kDirectionTolerance;
}

}  // namespace

void ObstacleCollisionAnimation::Awake() {
  animator = gameObject().GetComponent<Animator>();
}

void ObstacleCollisionAnimation::Collide(Vec3 direction) {
  if (!animator) return;
  static constexpr std::array<std::pair<Vec3, std::string_view>, 4> kTriggers{{
      {axis::kForward, kCollidedTrigger},
      {axis::kLeft, kCollided90Trigger},
      {axis::kBack, kCollided180Trigger},
      {axis::kRight, kCollided270Trigger},
  }};
  // The axes lie far apart compared with the tolerance, so at most one entry can match.
  for (const auto& [side, trigger] : kTriggers) {
    if (Approximately(direction, side)) {
      animator->SetTrigger(trigger);
      return;
    }
  }
}

void ObstacleCollisionAnimation::RemapReferences(const CloneMap& map) {
  map.Remap(animator);
}

}  // namespace unpark
