#include "vehicles/index_passer.h"

#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "vehicles/movable_controller.h"

namespace unpark {

void Index_Passer::OnTriggerEnter(Collider& other) {
  MovableController* car = other.gameObject().GetComponent<MovableController>();
  if (!car || car->isTriggerWithProcess) return;
  car->isTriggerWithProcess = true;
  car->ProcessIndex = Process.PointIndex;
  car->ProcessTransform = Process.Point;
}

void Index_Passer::RemapReferences(const CloneMap& map) {
  map.Remap(Process.Point);
}

}  // namespace unpark
