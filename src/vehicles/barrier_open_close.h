#pragma once

// A barrier on the road route that lifts when a car reaches it and drops behind it.

#include "platform/scene/component.h"

namespace unpark {

class Barrier_Open_Close final : public ComponentOf<Barrier_Open_Close> {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace unpark
