#pragma once

// A route-entry zone beside a road: a leaving car that passes it records where it will
// join the scenery's waypoint route once it has been counted as gone; a car that is not
// leaving records nothing. The first zone a car passes wins until the car's record is
// cleared.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

// Where a route begins: drive to `Point`, then on along the waypoints from `PointIndex`.
struct TriggerProcess {
  int PointIndex = 0;
  Transform* Point = nullptr;
};

class Index_Passer final : public ComponentOf<Index_Passer> {
 public:
  static const ComponentFields& Fields();
  TriggerProcess Process;

  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
