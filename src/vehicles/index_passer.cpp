#include "vehicles/index_passer.h"

#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "vehicles/movable_controller.h"

namespace unpark {

void Index_Passer::OnTriggerEnter(Collider& other) {
  MovableController* car = other.gameObject().GetComponent<MovableController>();
  // Only a car on its way out: the zones slide over parked cars while the field changes
  // size for the next level, and a car that kept such a record would later drive from
  // its own road's end to another road's, straight across the lot.
  if (!car || !car->IsFinishing() || car->isTriggerWithProcess) return;
  car->isTriggerWithProcess = true;
  car->ProcessIndex = Process.PointIndex;
  car->ProcessTransform = Process.Point;
}

void Index_Passer::RemapReferences(const CloneMap& map) {
  map.Remap(Process.Point);
}

// ---- Scene data ----

const ComponentFields& Index_Passer::Fields() {
  static const ComponentFields fields{
      field::Record(
          "Process", &Index_Passer::Process, "a route entry",
          {field::Int("PointIndex", &TriggerProcess::PointIndex)
               .Must([](int index) { return index >= 0; }, "a waypoint index cannot be negative"),
           field::Reference("Point", &TriggerProcess::Point)})
          .Required(),
  };
  return fields;
}

}  // namespace unpark
