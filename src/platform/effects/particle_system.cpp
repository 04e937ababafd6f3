#include "platform/effects/particle_system.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

void ParticleSystem::Play(bool with_children) {
  if (!with_children) {
    if (isActiveAndEnabled()) PlaySelf();
    return;
  }
  if (!gameObject().activeInHierarchy()) return;
  for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
    if (effect->enabled()) effect->PlaySelf();
  }
}

void ParticleSystem::Stop(bool with_children) {
  if (!with_children) {
    StopSelf();
    return;
  }
  for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    effect->StopSelf();
  }
}

void ParticleSystem::Update() {
  if (!playing_ || duration <= 0.0f) return;
  played_ticks_ += scene().time().deltaTicks();
  if (played_ticks_ >= GameTime::ToTicks(duration)) StopSelf();
}

void ParticleSystem::PlaySelf() {
  playing_ = true;
  played_ticks_ = 0;
  ++play_count_;
}

void ParticleSystem::StopSelf() {
  playing_ = false;
  played_ticks_ = 0;
}

}  // namespace unpark
