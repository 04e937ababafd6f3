#pragma once

// A sign on a building that falls at the first tap and stays down for the rest of the run.

#include "environment/scenery_prop.h"

namespace unpark {

class Animator;

class BuildingSign final : public ComponentOf<BuildingSign, EnvironmentProp> {
 public:
  void Tap() override;
  void Awake() override;
  bool hasFallen() const { return hasFallen_; }

 private:
  Animator* animator_ = nullptr;
  bool hasFallen_ = false;
};

}  // namespace unpark
