/*
 * Holds a body's settings and motion and passes them on to the physics world while the body
 * belongs to it. `backendHandle` decides which side answers: with it set and a world in the scene,
 * velocities come from the world, otherwise from the fields here. Settings are stored first and
 * then refreshed in the world, so changes made outside it stay in the fields. A constant force is
 * applied anew on each fixed update.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace unpark {

// Reads the motion through the getters, so copying a body that is in the world takes its current
// velocities and not the older stored ones.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf(other),
      is_kinematic_(other.is_kinematic_),
      mass_(other.mass_),
      drag_(other.drag_),
      use_gravity_(other.use_gravity_),
      velocity_(other.velocity()),
      angular_velocity_(other.angularVelocity()) {}

PhysicsWorld* Rigidbody::World() const {
  return backendHandle ? PhysicsWorld::Of(scene()) : nullptr;
}

Vec3 Rigidbody::velocity() const {
  if (const PhysicsWorld* world = World()) return world->GetVelocity(*this);
  return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  velocity_ = velocity;
  if (PhysicsWorld* world = World()) world->SetVelocity(*this, velocity);
}

Vec3 Rigidbody::angularVelocity() const {
  if (const PhysicsWorld* world = World()) return world->GetAngularVelocity(*this);
  return angular_velocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  angular_velocity_ = velocity;
  if (PhysicsWorld* world = World()) world->SetAngularVelocity(*this, velocity);
}

// Outside the world a force is dropped, unlike a velocity, which is stored.
void Rigidbody::AddForce(Vec3 force) {
  if (PhysicsWorld* world = World()) world->AddForce(*this, force);
}

void Rigidbody::RenewContacts() {
  if (PhysicsWorld* world = World()) world->RenewContacts(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (is_kinematic_ == kinematic) return;
  is_kinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetMass(float mass) {
  if (mass_ == mass) return;
  mass_ = mass;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  if (drag_ == drag) return;
  drag_ = drag;
  Changed();
}

void Rigidbody::SetUseGravity(bool gravity) {
  if (use_gravity_ == gravity) return;
  use_gravity_ = gravity;
  Changed();
}

void Rigidbody::OnEnable() {
  // Asks for the scene's world directly, because `World` gives null while the body has no handle.
  if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->Add(*this);
}

void Rigidbody::OnDisable() {
  PhysicsWorld* world = World();
  if (!world) return;
  // The body keeps its motion while it is out of the world, as it had it when it left.
  velocity_ = world->GetVelocity(*this);
  angular_velocity_ = world->GetAngularVelocity(*this);
  // Comes last, because the velocities above have to be read while the world still knows the body.
  world->Remove(*this);
}

void Rigidbody::Changed() {
  if (PhysicsWorld* world = World()) world->Refresh(*this);
}

void ConstantForce::FixedUpdate() {
  // A zero force would still wake a resting body.
  if (force == Vec3(0.0f)) return;
  // Looked up at each step, so no pointer to the body is kept; without a body on the object
  // nothing is pushed.
  if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) body->AddForce(force);
}

// ---- Scene data ----

const ComponentFields& Rigidbody::Fields() {
  static const ComponentFields fields{
      field::Flag("isKinematic", &Rigidbody::SetKinematic),
      field::Flag("useGravity", &Rigidbody::SetUseGravity),
      field::Number("mass", &Rigidbody::SetMass).Positive(),
      field::Number("drag", &Rigidbody::SetDrag).NonNegative(),
  };
  return fields;
}

}  // namespace unpark
