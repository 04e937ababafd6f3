/*
 * Ends a car's trip when its collider enters the zone: the sound stops, the route fields return to
 * their defaults, and the object is deactivated. Objects without the player tag pass through
 * unaffected.
 */
#include "vehicles/off_move_able_objects.h"

#include "core/game_layers.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"

namespace unpark {

void Off_Move_AbleObjects::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag(kPlayerTag)) return;
  if (jettSound && jettSound->Jett_Sound) jettSound->Jett_Sound->Stop();
  // The route is cleared before the object goes inactive, because a pooled instance keeps its
  // fields and would carry the old route into its next use.
  if (MovableController* car = entering.GetComponent<MovableController>()) {
    car->ProcessTransform = nullptr;
    car->ProcessIndex = 0;
    car->isCheck_AnimationComplete = false;
    car->isTriggerWithProcess = false;
  }
  entering.SetActive(false);
}

void Off_Move_AbleObjects::RemapReferences(const CloneMap& map) {
  map.Remap(jettSound);
}

// ---- Scene data ----

const ComponentFields& Off_Move_AbleObjects::Fields() {
  static const ComponentFields fields{
      field::Reference("jettSound", &Off_Move_AbleObjects::jettSound).Required(),
  };
  return fields;
}

}  // namespace unpark
