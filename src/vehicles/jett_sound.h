#pragma once

// A zone on the road route where a passing car fires its jet: a sound of the zone and the
// jet effect each car carries at `jetPath` below its own object.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class AudioSource;

class JettSound final : public ComponentOf<JettSound> {
 public:
  static const ComponentFields& Fields();
  AudioSource* Jett_Sound = nullptr;
  // Where the entering car keeps its jet effect, as a path of child names ("Jet",
  // "Body/Jet"); empty when the zone plays only its sound. A car without an effect there
  // plays none.
  std::string jetPath;

  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
