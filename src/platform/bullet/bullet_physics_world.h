#pragma once

// The physics world on Bullet: one Bullet object per box collider.
//
// A collider's body follows the nearest enabled Rigidbody up its hierarchy. Without one it
// is static. A kinematic body's colliders are placed from their transforms every step and
// are never pushed by the solver. A dynamic body is simulated through its first solid
// collider, whose pose is written back to the body's transform after each step; its other
// colliders (and its triggers) follow that transform like kinematic ones. Colliders of one
// body never report contacts with each other, and static colliders never meet each other.
//
// A pair of colliders is touching after a step when the narrow phase finds them
// overlapping deeper than a tiny epsilon; a pair that starts touching reports
// OnCollisionEnter, or OnTriggerEnter when either side is a trigger, to the components of
// both colliders' objects (and of their bodies' objects, when those differ). A pair that
// separates and meets again reports again, and so does a solid pair still touching when
// one of its bodies renews its contacts. The solver keeps a resting dynamic body only a
// hair deep, so a pair with a dynamic body, once touching, stays touching while its boxes
// still meet at all. Callbacks run after the step, so they may move,
// disable or destroy anything; a pair whose collider leaves the world stops reporting.
//
// Add the world to a scene before its objects start, so every collider finds it.

#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace unpark {

class BulletPhysicsWorld final : public PhysicsWorld {
 public:
  BulletPhysicsWorld();
  ~BulletPhysicsWorld() override;
  BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
  BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

  void Add(Collider& collider) override;
  void Remove(Collider& collider) override;
  void Refresh(Collider& collider) override;
  void Add(Rigidbody& body) override;
  void Remove(Rigidbody& body) override;
  void Refresh(Rigidbody& body) override;

  Vec3 GetVelocity(const Rigidbody& body) const override;
  void SetVelocity(Rigidbody& body, Vec3 velocity) override;
  Vec3 GetAngularVelocity(const Rigidbody& body) const override;
  void SetAngularVelocity(Rigidbody& body, Vec3 velocity) override;
  void AddForce(Rigidbody& body, Vec3 force) override;
  void RenewContacts(Rigidbody& body) override;

  bool Raycast(const Ray& ray, float max_distance, LayerMask mask, RaycastHit& hit) override;
  std::vector<Collider*> OverlapBox(Vec3 center, Vec3 half_extents, Quaternion orientation,
                                    LayerMask mask) override;
  void SyncTransforms() override;

  void PhysicsStep(Scene& scene) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace unpark
