/*
 * Finds a scene's physics world through the scene's service lookup by type.
 */
#include "platform/physics/physics_world.h"

#include "platform/scene/scene.h"

namespace unpark {

PhysicsWorld* PhysicsWorld::Of(Scene& scene) {
  return scene.FindService<PhysicsWorld>();
}

}  // namespace unpark
