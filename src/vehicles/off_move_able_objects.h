#pragma once

// The last zone of the road route: a car that reaches it is taken out of the scene (its
// object is deactivated, which frees the instance for its pool) with its route forgotten,
// and the jet sound stops.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class JettSound;

class Off_Move_AbleObjects final : public ComponentOf<Off_Move_AbleObjects> {
 public:
  static const ComponentFields& Fields();
  JettSound* jettSound = nullptr;

  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
