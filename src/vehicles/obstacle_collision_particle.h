#pragma once

// The obstacle's hit particle effect, turned toward the hit before it plays.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class ParticleSystem;

class ObstacleCollisionParticle final : public ComponentOf<ObstacleCollisionParticle> {
 public:
  static const ComponentFields& Fields();
  // Template values.
  ParticleSystem* particle = nullptr;
  bool changeRotation = true;

  // The particle's local Euler angles as authored, read when the object is first active.
  Vec3 initialRotation{0.0f};

  // Turns the particle to world Euler angles `rotation` + `initialRotation` (when
  // `changeRotation` is set) and plays it with its child effects.
  void Collide(Vec3 rotation);

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
