#pragma once

// Position, rotation and scale of a scene object, local to its parent and in the world.
// Rotations compose as world = parent · local; Euler angles read back in [0, 360).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace unpark {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(Vec3 position) {
    local_position_ = position;
    Touch();
  }
  Quaternion localRotation() const { return local_rotation_; }
  void SetLocalRotation(Quaternion rotation);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 euler);
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 scale) {
    local_scale_ = scale;
    Touch();
  }

  Vec3 position() const;
  void SetPosition(Vec3 position);
  Quaternion rotation() const;
  void SetRotation(Quaternion rotation);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 euler);
  // The product of the scales up the hierarchy (rotation-free approximation).
  Vec3 lossyScale() const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  // Turns the object so that forward points at `target` with its up as close to `world_up`.
  void LookAt(Vec3 target, Vec3 world_up = axis::kUp);

  Vec3 TransformPoint(Vec3 local_point) const;
  Vec3 InverseTransformPoint(Vec3 world_point) const;
  Vec3 TransformDirection(Vec3 local_direction) const;

  Transform* parent() const { return parent_; }
  // Re-parents the object; with `world_position_stays` its world pose is kept.
  void SetParent(Transform* parent, bool world_position_stays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`; the caller keeps 0 <= index < childCount().
  Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  // The first direct child with this name, or null.
  Transform* Find(std::string_view name) const;

  // Grows whenever this transform or any parent changes (a new parent included), so a
  // system that caches world poses can tell at a glance whether they are still good.
  std::uint64_t worldVersion() const;

 private:
  struct WorldPose {
    Vec3 position;
    Quaternion rotation;
    Vec3 scale;
  };
  // The whole pose in one walk up the parents.
  WorldPose World() const;
  void Touch() { version_ = ++clock_; }

  static inline std::uint64_t clock_ = 0;  // main thread only, like the whole scene
  std::uint64_t version_ = 0;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0.0f};
  Quaternion local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale_{1.0f};
};

}  // namespace unpark
