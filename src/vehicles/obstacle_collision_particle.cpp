/*
 * Plays a particle effect on each hit, turned by the hit's angles plus the authored ones. The
 * authored angles are stored once in `Awake`, because `Collide` overwrites the particle's rotation
 * and later hits would otherwise add up.
 */
#include "vehicles/obstacle_collision_particle.h"

#include "platform/effects/particle_system.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/transform.h"

namespace unpark {

void ObstacleCollisionParticle::Awake() {
  if (particle) initialRotation = particle->transform().localEulerAngles();
}

void ObstacleCollisionParticle::Collide(Vec3 rotation) {
  if (!particle) return;
  // The sum is taken per component: hit (0, 90, 0) with authored (-90, 0, 0) gives (-90, 90, 0).
  if (changeRotation) particle->transform().SetEulerAngles(rotation + initialRotation);
  particle->Play(true);
}

void ObstacleCollisionParticle::RemapReferences(const CloneMap& map) {
  map.Remap(particle);
}

// ---- Scene data ----

const ComponentFields& ObstacleCollisionParticle::Fields() {
  static const ComponentFields fields{
      field::Reference("particle", &ObstacleCollisionParticle::particle).Required(),
      field::Flag("changeRotation", &ObstacleCollisionParticle::changeRotation),
  };
  return fields;
}

}  // namespace unpark
