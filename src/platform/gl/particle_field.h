#pragma once

// The particles of the scene's effects, simulated for drawing. Each frame it looks at
// every ParticleSystem on an active object: a new play sends out the look's burst, and a
// playing effect emits at the look's rate from where its object is. Particles then live
// on by themselves in the world (a trail stays behind a car), fading out over their
// life. An effect whose object has no look of its name draws a small white puff.

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/render/particle_look.h"

namespace unpark {

class ParticleSystem;
class Scene;

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Vec3 home{0.0f};  // where its effect was when it was born
  float age = 0.0f;
  const ParticleLook* look = nullptr;

  float Radius() const;
  // The look's colour, its alpha falling to nothing over the particle's life.
  Color Tint() const;
};

class ParticleField {
 public:
  ParticleField();

  void SetLooks(std::map<std::string, ParticleLook, std::less<>> looks);
  // Advances every particle by `seconds` and emits what the scene's effects ask for.
  void Step(Scene& scene, float seconds);
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  struct Source {
    std::weak_ptr<void> lifetime;  // of the effect's object
    int plays = 0;
    float owed = 0.0f;  // particles of the rate not yet emitted
  };
  const ParticleLook& LookOf(const ParticleSystem& effect) const;
  void Emit(const ParticleLook& look, Vec3 at, int count);

  std::map<std::string, ParticleLook, std::less<>> looks_;
  ParticleLook fallback_;
  std::map<const ParticleSystem*, Source> sources_;
  std::vector<Particle> particles_;
  std::minstd_rand random_{20240611u};
};

}  // namespace unpark
