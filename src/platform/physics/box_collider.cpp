/*
 * Keeps the scene's physics world informed about a collider, which joins when enabled, leaves when
 * disabled, and reports later changes of shape or trigger flag through `ShapeChanged`. In a scene
 * without a world these calls do nothing. Scene data goes through the same setters as code does.
 */
#include "platform/physics/box_collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace unpark {

void Collider::SetTrigger(bool trigger) {
  if (is_trigger_ == trigger) return;
  is_trigger_ = trigger;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
    // A disabled body does not end the search: the walk goes on to the parents, and a collider
    // that finds none is static.
    if (body && body->enabled()) return body;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->Add(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->Remove(*this);
}

void Collider::ShapeChanged() {
  // Only a collider the world knows has anything to refresh; the others are read in full
  // when they join.
  if (!backendHandle) return;
  if (PhysicsWorld* world = PhysicsWorld::Of(scene())) world->Refresh(*this);
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

// ---- Scene data ----

const ComponentFields& BoxCollider::Fields() {
  // Built once, on first use, and shared by all box colliders.
  static const ComponentFields fields{
      field::Vector("size", &BoxCollider::SetSize)
          .Must([](Vec3 size) { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; },
                "every side of a box must be above 0"),
      field::Vector("center", &BoxCollider::SetCenter),
      field::Flag("isTrigger", &BoxCollider::SetTrigger),
  };
  return fields;
}

}  // namespace unpark
