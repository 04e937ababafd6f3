/*
 * Stores the pose relative to the parent and works out world values by composing up the chain on
 * each read, so moving a parent needs no update of its children. World setters go the other way,
 * converting into the parent's space before they store. Scale is combined per axis, so the skew of
 * a rotated child under an uneven scale is not represented.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "core/euler.h"
#include "platform/scene/game_object.h"

namespace unpark {

void Transform::SetLocalRotation(Quaternion rotation) {
  local_rotation_ = glm::normalize(rotation);
  Touch();
}

Vec3 Transform::localEulerAngles() const {
  return EulerFromQuaternion(local_rotation_);
}

void Transform::SetLocalEulerAngles(Vec3 euler) {
  local_rotation_ = QuaternionFromEuler(euler);
  Touch();
}

Transform::WorldPose Transform::World() const {
  if (!parent_) return {local_position_, local_rotation_, local_scale_};
  const WorldPose up = parent_->World();
  // Scale applies first, then rotation, then the offset: under an unrotated parent at (10, 0, 0)
  // with scale 2, local (1, 0, 0) lands at (12, 0, 0).
  return {up.position + Rotate(up.rotation, up.scale * local_position_),
          up.rotation * local_rotation_, up.scale * local_scale_};
}

Vec3 Transform::position() const {
  return World().position;
}

void Transform::SetPosition(Vec3 position) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(position) : position;
  Touch();
}

Quaternion Transform::rotation() const {
  return World().rotation;
}

void Transform::SetRotation(Quaternion rotation) {
  rotation = glm::normalize(rotation);
  // The inverse goes on the left because World() multiplies the parent's rotation from the left.
  local_rotation_ = parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation;
  Touch();
}

Vec3 Transform::eulerAngles() const {
  return EulerFromQuaternion(rotation());
}

void Transform::SetEulerAngles(Vec3 euler) {
  SetRotation(QuaternionFromEuler(euler));
}

Vec3 Transform::lossyScale() const {
  return World().scale;
}

Vec3 Transform::forward() const {
  return Rotate(rotation(), axis::kForward);
}
Vec3 Transform::right() const {
  return Rotate(rotation(), axis::kRight);
}
Vec3 Transform::up() const {
  return Rotate(rotation(), axis::kUp);
}

void Transform::LookAt(Vec3 target, Vec3 world_up) {
  const Vec3 direction = target - position();
  if (glm::length(direction) < 1e-6f) return;
  const Vec3 f = glm::normalize(direction);
  Vec3 r = glm::cross(world_up, f);
  // Looking straight along world_up leaves no sideways direction, so the forward axis stands in
  // for it.
  if (glm::length(r) < 1e-6f) r = glm::cross(axis::kForward, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 Transform::TransformPoint(Vec3 local_point) const {
  const WorldPose world = World();
  return world.position + Rotate(world.rotation, world.scale * local_point);
}

Vec3 Transform::InverseTransformPoint(Vec3 world_point) const {
  const WorldPose world = World();
  const Vec3 scale = world.scale;
  const Vec3 unrotated = Rotate(glm::inverse(world.rotation), world_point - world.position);
  // A zero scale flattens that axis and its coordinate cannot be recovered, so 0 is returned
  // instead of dividing by zero.
  return {scale.x != 0.0f ? unrotated.x / scale.x : 0.0f,
          scale.y != 0.0f ? unrotated.y / scale.y : 0.0f,
          scale.z != 0.0f ? unrotated.z / scale.z : 0.0f};
}

Vec3 Transform::TransformDirection(Vec3 local_direction) const {
  return Rotate(rotation(), local_direction);
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* up = parent; up; up = up->parent_) {
    if (up == this) return;  // a parent cannot become its own descendant
  }
  // Read before relinking, since afterwards position() would go through the new parent. Without
  // world_position_stays the local values are kept: local (1, 0, 0) moves to (6, 0, 0) under a
  // plain parent at (5, 0, 0). Local scale is kept either way.
  const Vec3 world_position = position();
  const Quaternion world_rotation = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Touch();
  if (world_position_stays) {
    SetPosition(world_position);
    SetRotation(world_rotation);
  }
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->gameObject().name() == name) return child;
  }
  return nullptr;
}

std::uint64_t Transform::worldVersion() const {
  std::uint64_t newest = version_;
  // An ancestor's change counts too: own version 4 under a parent at 9 gives 9.
  for (const Transform* up = parent_; up; up = up->parent_) newest = std::max(newest, up->version_);
  return newest;
}

}  // namespace unpark
