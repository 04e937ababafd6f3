#pragma once

// A box collider: `size` and `center` in the object's local frame (scaled by its world
// scale). A disabled collider, or one on an inactive object, takes no part in physics.
// A trigger reports entries and never blocks.
//
// The body a collider belongs to follows the `Rigidbody` on its own object or the nearest
// parent: none makes it static; a kinematic one is moved by writing the transform; a
// dynamic one is moved by the simulation, which writes the transform back.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return is_trigger_; }
  void SetTrigger(bool trigger);
  // The rigid body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  // The physics backend's bookkeeping; game code never touches it.
  void* backendHandle = nullptr;

 protected:
  Collider() = default;
  Collider(const Collider& other) : Component(other), is_trigger_(other.is_trigger_) {}
  // Tells the world that the shape changed.
  void ShapeChanged();

 private:
  bool is_trigger_ = false;
};

class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
 public:
  static const ComponentFields& Fields();
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);

 private:
  Vec3 size_{1.0f};
  Vec3 center_{0.0f};
};

}  // namespace unpark
