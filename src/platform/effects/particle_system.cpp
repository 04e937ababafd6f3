/*
 * Keeps one effect's play state: a flag, a clock in ticks and a count of plays. Play and Stop
 * either act on this effect alone or walk its object tree, and both end in PlaySelf or StopSelf.
 * Update runs the clock and stops the effect when its duration is up.
 */
#include "platform/effects/particle_system.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// Visits every effect of the tree below `object` without collecting them first, so a
// hit effect played mid-game allocates nothing.
template <class Visit>
void ForEachEffect(GameObject& object, bool include_inactive, Visit visit) {
  // Returning here skips the whole subtree, so active children of an inactive object are not
  // visited either.
  if (!include_inactive && !object.activeSelf()) return;
  for (int i = 0; i < object.componentCount(); ++i) {
    if (auto* effect = dynamic_cast<ParticleSystem*>(object.ComponentAt(i))) visit(*effect);
  }
  for (int i = 0; i < object.transform().childCount(); ++i) {
    ForEachEffect(object.transform().GetChild(i).gameObject(), include_inactive, visit);
  }
}

}  // namespace

void ParticleSystem::Play(bool with_children) {
  if (!with_children) {
    if (isActiveAndEnabled()) PlaySelf();
    return;
  }
  // The walk tests only each object's own flag, from this one down, so an inactive ancestor has to
  // be caught here.
  if (!gameObject().activeInHierarchy()) return;
  ForEachEffect(gameObject(), false, [](ParticleSystem& effect) {
    if (effect.enabled()) effect.PlaySelf();
  });
}

void ParticleSystem::Stop(bool with_children) {
  if (!with_children) {
    StopSelf();
    return;
  }
  ForEachEffect(gameObject(), true, [](ParticleSystem& effect) { effect.StopSelf(); });
}

void ParticleSystem::Update() {
  // An endless effect returns before its clock advances.
  if (!playing_ || duration <= 0.0f) return;
  played_ticks_ += scene().time().deltaTicks();
  if (played_ticks_ >= GameTime::ToTicks(duration)) StopSelf();
}

void ParticleSystem::PlaySelf() {
  playing_ = true;
  played_ticks_ = 0;
  ++play_count_;
}

// Leaves the play count alone, so it survives stops.
void ParticleSystem::StopSelf() {
  playing_ = false;
  played_ticks_ = 0;
}

// ---- Scene data ----

const ComponentFields& ParticleSystem::Fields() {
  static const ComponentFields fields{
      field::Number("duration", &ParticleSystem::duration).NonNegative(),
  };
  return fields;
}

void ParticleSystem::OnAttach() {
  scene().Register(*this);
}

}  // namespace unpark
