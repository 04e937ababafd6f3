/*
 * Moves and ages the live particles, then makes new ones by comparing each effect's play count
 * with the count seen before and by adding up its rate over time. Step does this once per call, in
 * that order, so a new particle is first drawn at age 0. Particles point at their look inside this
 * field instead of copying it, which ties them to the current set of looks.
 */
#include "platform/gl/particle_field.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// A crowded lot with every trail on stays well under this; a runaway rate cannot eat memory.
constexpr std::size_t kMaxParticles = 4000;

}  // namespace

float Particle::Radius() const {
  const float t = look->life > 0.0f ? std::clamp(age / look->life, 0.0f, 1.0f) : 1.0f;
  // Size runs straight from size to size * grow: size 0.2 and grow 3 give 0.4 at half life.
  return look->size * (1.0f + (look->grow - 1.0f) * t);
}

Color Particle::Tint() const {
  const float t = look->life > 0.0f ? std::clamp(age / look->life, 0.0f, 1.0f) : 1.0f;
  Color tint = look->color;
  // The square holds the fade back: three quarters of the alpha is left at half life, none at the
  // end.
  tint.a *= 1.0f - t * t;
  return tint;
}

ParticleField::ParticleField() {
  fallback_.burst = 6;
  fallback_.color = {1.0f, 1.0f, 1.0f, 0.8f};
  fallback_.speed = 1.0f;
}

void ParticleField::SetLooks(std::map<std::string, ParticleLook, std::less<>> looks) {
  looks_ = std::move(looks);
  // The old particles point into the replaced map, so they must go before anything reads their
  // look.
  particles_.clear();
}

const ParticleLook& ParticleField::LookOf(const ParticleSystem& effect) const {
  const auto found = looks_.find(effect.gameObject().name());
  return found == looks_.end() ? fallback_ : found->second;
}

void ParticleField::Emit(const ParticleLook& look, Vec3 at, int count) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // Particles over the cap are dropped, not put off.
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Vec3 push{unit(random_), unit(random_), unit(random_)};
    if (glm::length(push) > 1e-4f) push = glm::normalize(push);
    Vec3 born = at;
    // The square root evens out the area: a draw of 0.25 gives half the radius, which encloses a
    // quarter of the disc.
    if (look.spread > 0.0f) {
      // Even over the disc, not crowded at its middle.
      const float radius = look.spread * std::sqrt(0.5f * (unit(random_) + 1.0f));
      const float angle = 3.14159265f * unit(random_);
      born += Vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    }
    // Home is the effect's centre, not the scattered birthplace, so pull draws particles inwards.
    particles_.push_back({born, push * look.speed + Vec3(0.0f, look.rise, 0.0f), at, 0.0f, &look});
  }
}

void ParticleField::Step(Scene& scene, float seconds) {
  seconds = std::max(seconds, 0.0f);
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity.y += p.look->gravity * seconds;
    if (p.look->pull > 0.0f) p.velocity += (p.home - p.position) * (p.look->pull * seconds);
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.look->life; });
  // Sources are keyed by address, so dead ones go before the lookup below; a new effect at a
  // reused address then starts afresh.
  std::erase_if(sources_, [](const auto& entry) { return entry.second.lifetime.expired(); });
  // Pooled effects are known while still inactive, so the first play after a car comes
  // out of its pool is not mistaken for history.
  for (const ParticleSystem* effect : scene.Registered<ParticleSystem>()) {
    if (effect->gameObject().isTemplate()) continue;
    auto [at, fresh] = sources_.try_emplace(effect);
    Source& source = at->second;
    const ParticleLook& look = LookOf(*effect);
    if (fresh) {
      // Plays from before the field first saw the effect are history.
      source.lifetime = effect->gameObject().lifetime();
      source.plays = effect->playCount();
    }
    // The stored count is left alone while inactive, so a play made meanwhile still bursts on
    // activation.
    if (!effect->gameObject().activeInHierarchy()) continue;
    const Vec3 where = effect->transform().position();
    // Several plays between two steps give one burst.
    if (effect->playCount() != source.plays) {
      source.plays = effect->playCount();
      Emit(look, where, look.burst);
    }
    if (!effect->isPlaying() || look.rate <= 0.0f) {
      source.owed = 0.0f;
      continue;
    }
    // The fraction carries over: at rate 20 and 0.016 s, 0.32 is added a step, so the fourth
    // reaches 1.28, emits one and keeps 0.28.
    source.owed += look.rate * seconds;
    const int due = static_cast<int>(source.owed);
    source.owed -= static_cast<float>(due);
    Emit(look, where, due);
  }
}

}  // namespace unpark
