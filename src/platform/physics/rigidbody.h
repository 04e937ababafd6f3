#pragma once

// A rigid body. Kinematic bodies (cars) are moved by writing their transform and still
// report contacts with static colliders and with other kinematic bodies. Dynamic bodies
// (coins) fall under gravity with mass and drag, and the simulation writes their pose
// back into the transform after each step.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class PhysicsWorld;

class Rigidbody final : public ComponentOf<Rigidbody> {
 public:
  static const ComponentFields& Fields();
  Rigidbody() = default;
  // A copy starts outside any world, with the original's settings and motion.
  Rigidbody(const Rigidbody& other);

  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  void AddForce(Vec3 force);
  // Solid contacts of this body that are touching now begin again after the next step.
  void RenewContacts();

  bool isKinematic() const { return is_kinematic_; }
  void SetKinematic(bool kinematic);
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear drag: velocity loses this fraction per second.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  bool useGravity() const { return use_gravity_; }
  void SetUseGravity(bool gravity);

  void OnEnable() override;
  void OnDisable() override;

  void* backendHandle = nullptr;

 private:
  // The world this body is registered with, or null.
  PhysicsWorld* World() const;
  void Changed();

  bool is_kinematic_ = false;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  bool use_gravity_ = true;
  Vec3 velocity_{0.0f};  // mirrors the backend while the body is not in a world
  Vec3 angular_velocity_{0.0f};
};

// Pushes its dynamic body with a constant world-space force every physics step.
class ConstantForce final : public ComponentOf<ConstantForce> {
 public:
  Vec3 force{0.0f};
  void FixedUpdate() override;
};

}  // namespace unpark
