#pragma once

// A zone on the road route where a passing car fires its jet: a sound of the zone and the
// jet effect the car template carries as the tenth child of its first child.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class AudioSource;

class JettSound final : public ComponentOf<JettSound> {
 public:
  static const ComponentFields& Fields();
  AudioSource* Jett_Sound = nullptr;

  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
