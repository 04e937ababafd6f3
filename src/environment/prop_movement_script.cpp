/*
 * Moves a prop in a loop by stepping its position, its Euler angles or both a little each frame.
 * Start records the pose to return to, and Update steps toward the target and restores that pose
 * once the step lands near enough. The helpers clamp each step so that it cannot overshoot.
 */
#include "environment/prop_movement_script.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace unpark {
namespace {

constexpr float kTiny = 1e-6f;

// Steps along the straight line and lands exactly on the target when it is within reach: from 0 to
// 10 by 3 gives 3, 6, 9, 10. The second test avoids dividing by a distance close to zero.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 toTarget = target - current;
  const float distance = glm::length(toTarget);
  if (distance <= maxDistance || distance < kTiny) return target;
  return current + toTarget / distance * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

// Compares each axis by itself, so a point can be further away than the threshold in a straight
// line and still count as there.
bool Within(Vec3 a, Vec3 b, float threshold) {
  return std::abs(a.x - b.x) < threshold && std::abs(a.y - b.y) < threshold &&
         std::abs(a.z - b.z) < threshold;
}

// Any unit vector at a right angle to `direction`.
Vec3 Perpendicular(Vec3 direction) {
  // The helper axis must not be nearly parallel to the direction, or the cross product would
  // shrink toward zero and could not be normalised.
  const Vec3 other = std::abs(direction.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  return glm::normalize(glm::cross(direction, other));
}

}  // namespace

// Turns the direction and changes the length separately, then multiplies them. From (1, 0, 0) to
// (0, 2, 0), with enough radians for the quarter turn and a length step of 0.5, the result is (0,
// 1.5, 0). A vector of almost no length has no direction, so that case moves in a straight line.
Vec3 PropMovementScript::RotateTowards(Vec3 current, Vec3 target, float maxRadians,
                                       float maxLengthDelta) {
  const float currentLength = glm::length(current);
  const float targetLength = glm::length(target);
  if (currentLength < kTiny || targetLength < kTiny) {
    return MoveTowards(current, target, maxLengthDelta);
  }
  const Vec3 from = current / currentLength;
  const Vec3 to = target / targetLength;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
  Vec3 direction = to;
  if (angle > maxRadians) {
    Vec3 axis = glm::cross(from, to);
    // Opposite directions have a zero cross product, so any axis at a right angle serves for the
    // half turn.
    axis = glm::length(axis) < kTiny ? Perpendicular(from) : glm::normalize(axis);
    // Rodrigues: `from` turned about `axis`, which is at a right angle to it.
    direction = from * std::cos(maxRadians) + glm::cross(axis, from) * std::sin(maxRadians);
  }
  return direction * MoveTowards(currentLength, targetLength, maxLengthDelta);
}

void PropMovementScript::Start() {
  startPosition_ = transform().position();
  startRotation_ = transform().localEulerAngles();
  rotation_ = startRotation_;
  // Within uses a strict comparison, so a threshold of 0 would not hold even exactly on the target
  // and the prop would never jump back.
  TrahsHold = std::max(TrahsHold, kLeastThreshold);
}

void PropMovementScript::Update() {
  const float delta = scene().time().deltaTime();
  if (isMoving) {
    const Vec3 next = MoveTowards(transform().position(), targetPosition, speed * delta);
    // The jump replaces the step in the same frame: with a threshold of 0.15 and only x differing,
    // a step to 4.9 toward 5 already puts the prop back at its start.
    transform().SetPosition(Within(next, targetPosition, TrahsHold) ? startPosition_ : next);
  }
  if (isRotating) {
    // The angles are treated as a vector whose length changes by at most 1 per call. From (0, 0,
    // 0) to (0, 90, 0) it gains 1 degree a frame.
    const Vec3 next = RotateTowards(rotation_, targetRotation, speedRotation * delta, 1.0f);
    rotation_ = Within(next, targetRotation, TrahsHold) ? startRotation_ : next;
    transform().SetLocalEulerAngles(rotation_);
  }
}

const ComponentFields& PropMovementScript::Fields() {
  using P = PropMovementScript;
  static const ComponentFields fields{
      field::Number("TrahsHold", &P::TrahsHold).NonNegative(),
      field::Flag("isMoving", &P::isMoving),
      field::Vector("targetPosition", &P::targetPosition),
      field::Number("speed", &P::speed).NonNegative(),
      field::Flag("isRotating", &P::isRotating),
      field::Vector("targetRotation", &P::targetRotation),
      field::Number("speedRotation", &P::speedRotation).NonNegative(),
  };
  return fields;
}

}  // namespace unpark
