#pragma once

#include "core/types.h"

namespace unpark {

class Collider;
class GameObject;
class Rigidbody;

// A contact that has just begun, as seen from one of the two objects.
struct Collision {
  Collider* collider = nullptr;      // the other object's collider
  GameObject* gameObject = nullptr;  // the other object
  Rigidbody* rigidbody = nullptr;    // the other object's body, if any
  Collider* thisCollider = nullptr;  // the receiving side's collider
  Vec3 point{0.0f};                  // a contact point in world space
  Vec3 normal{0.0f};                 // from the other object toward this one
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace unpark
