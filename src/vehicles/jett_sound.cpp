/*
 * Plays the zone's own sound, then looks up and plays the jet effect of the car that entered.
 */
#include "vehicles/jett_sound.h"

#include "core/game_layers.h"
#include "platform/audio/audio_source.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"

namespace unpark {

void JettSound::OnTriggerEnter(Collider& other) {
  // The tag is read from the collider's own object, and the path below starts there too, so a
  // tagged child collider would be searched from that child.
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  if (Jett_Sound) Jett_Sound->Play();
  if (jetPath.empty()) return;
  GameObject* jet = FindByPath(other.gameObject(), jetPath);
  if (ParticleSystem* effect = jet ? jet->GetComponent<ParticleSystem>() : nullptr) effect->Play();
}

void JettSound::RemapReferences(const CloneMap& map) {
  // Only the sound is a stored reference; the jet is found afresh on each entry.
  map.Remap(Jett_Sound);
}

// ---- Scene data ----

const ComponentFields& JettSound::Fields() {
  static const ComponentFields fields{
      field::Reference("Jett_Sound", &JettSound::Jett_Sound).Required(),
      field::Text("jetPath", &JettSound::jetPath),
  };
  return fields;
}

}  // namespace unpark
