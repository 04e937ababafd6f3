#include "vehicles/jett_sound.h"

#include "core/game_layers.h"
#include "platform/audio/audio_source.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"

namespace unpark {
namespace {

// The car template keeps its jet as child 9 of its first child.
constexpr int kJetHolderChild = 0;
constexpr int kJetChild = 9;

ParticleSystem* JetOf(const Transform& car) {
  if (car.childCount() <= kJetHolderChild) return nullptr;
  const Transform& holder = car.GetChild(kJetHolderChild);
  if (holder.childCount() <= kJetChild) return nullptr;
  return holder.GetChild(kJetChild).gameObject().GetComponent<ParticleSystem>();
}

}  // namespace

void JettSound::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  if (Jett_Sound) Jett_Sound->Play();
  if (ParticleSystem* jet = JetOf(other.transform())) jet->Play();
}

void JettSound::RemapReferences(const CloneMap& map) {
  map.Remap(Jett_Sound);
}

// ---- Scene data ----

const ComponentFields& JettSound::Fields() {
  static const ComponentFields fields{
      field::Reference("Jett_Sound", &JettSound::Jett_Sound).Required(),
  };
  return fields;
}

}  // namespace unpark
