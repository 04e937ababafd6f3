#pragma once

// A tappable piece of scenery around the lot. The touch handler calls `Tap` when a finger
// is lifted over the prop's collider on the scenery layer (13); the collider sits on the
// same object as the prop. Props derive with `ComponentOf<TrafficLight, EnvironmentProp>`.

#include "platform/scene/component.h"

namespace unpark {

class EnvironmentProp : public Component {
 public:
  // The player tapped the prop. Decoration only: a tap never changes the puzzle.
  virtual void Tap() = 0;

 protected:
  EnvironmentProp() = default;
  EnvironmentProp(const EnvironmentProp&) = default;
};

}  // namespace unpark
