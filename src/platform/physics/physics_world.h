#pragma once

// The physics world, a scene service. Each physics step it reads the poses of static and
// kinematic colliders from their transforms, runs one fixed step, writes dynamic bodies
// back, then delivers contact-begin calls (OnCollisionEnter) and trigger entries
// (OnTriggerEnter) to the components of both objects. Queries read the current poses.
//
// Colliders and bodies join the world of their scene when they are enabled, so add the
// world as a service before the scene starts.
//
// Contacts count only when the boxes really overlap (penetration beyond a tiny epsilon):
// two boxes that merely touch flush report nothing.

#include <vector>

#include "core/ray.h"
#include "core/types.h"
#include "platform/physics/collision.h"
#include "platform/physics/layers.h"
#include "platform/scene/scene_system.h"

namespace unpark {

class Collider;
class Rigidbody;

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float kDefaultGravity = -9.81f;

  // The world of a scene, or null when the scene has none.
  static PhysicsWorld* Of(Scene& scene);

  virtual void Add(Collider& collider) = 0;
  virtual void Remove(Collider& collider) = 0;
  virtual void Refresh(Collider& collider) = 0;  // shape, trigger flag or body changed
  virtual void Add(Rigidbody& body) = 0;
  virtual void Remove(Rigidbody& body) = 0;
  virtual void Refresh(Rigidbody& body) = 0;

  virtual Vec3 GetVelocity(const Rigidbody& body) const = 0;
  virtual void SetVelocity(Rigidbody& body, Vec3 velocity) = 0;
  virtual Vec3 GetAngularVelocity(const Rigidbody& body) const = 0;
  virtual void SetAngularVelocity(Rigidbody& body, Vec3 velocity) = 0;
  virtual void AddForce(Rigidbody& body, Vec3 force) = 0;
  // Pairs of the body's solid colliders that touch now report OnCollisionEnter again after
  // the next step, as if they had only just met. A body that starts a new move learns this
  // way what it already overlaps, which would otherwise never be reported again.
  virtual void RenewContacts(Rigidbody& body) = 0;

  // The closest collider on `mask` hit within `max_distance`; triggers are skipped.
  virtual bool Raycast(const Ray& ray, float max_distance, LayerMask mask, RaycastHit& hit) = 0;
  // The enabled colliders on `mask` that overlap the box (triggers included).
  virtual std::vector<Collider*> OverlapBox(Vec3 center, Vec3 half_extents, Quaternion orientation,
                                            LayerMask mask) = 0;
  // Brings every static and kinematic pose in line with its transform now.
  virtual void SyncTransforms() = 0;

  Vec3 gravity{0.0f, kDefaultGravity, 0.0f};
};

}  // namespace unpark
