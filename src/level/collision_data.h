#pragma once

// One step of the tilt a car or obstacle plays after a hit: how far it leans (`offset`),
// over how long, and along which easing curve. The steps play in list order.

#include "core/easing.h"

namespace unpark {

struct CollisionData {
  Ease easeFunction = Ease::Linear;
  float duration = 0.0f;  // seconds, above 0
  float offset = 0.0f;    // scale of this step's tilt

  Ease EaseFunction() const { return easeFunction; }
  float Duration() const { return duration; }
  float Offset() const { return offset; }
};

}  // namespace unpark
