#pragma once

// Switches its own object off `delay` seconds of game time after each time it is
// switched on.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class DelayedObjectDisabler final : public ComponentOf<DelayedObjectDisabler> {
 public:
  static const ComponentFields& Fields();
  float delay = 1.0f;

  void OnEnable() override;

 private:
  Routine DisableLater();
};

}  // namespace unpark
