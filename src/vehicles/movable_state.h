#pragma once

// What a car keeps so that a level can be saved and brought back: the car's own values
// and, for a car that is leaving the lot, how far it got.

#include "core/types.h"

namespace unpark {

// The stages of leaving the lot, in the order a car runs through them. Saved data holds
// them as plain numbers, so a damaged save may carry a value outside the list.
enum class FinishStage : int {
  WAITING = 0,
  MOVING_IN_PARKING = 1,
  ROTATING = 2,
  FINISHING = 3,
};

// Progress of leaving the lot: the stage being worked on, the pose at which it began, and
// the end point of the car's road.
struct FinishSnap {
  FinishStage stage = FinishStage::WAITING;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  Vec3 finishPosition{0.0f};

  // Records the start of a stage; the road's end point stays as it is.
  void Save(FinishStage stageStarted, Vec3 positionAtStart, Vec3 eulerAtStart);

  friend bool operator==(const FinishSnap&, const FinishSnap&) = default;
};

// A car's saved values. `position` and `euler` are world values.
struct State {
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  float speed = 0.0f;
  Vec3 offset{0.0f};
  Vec3 movementDirection{0.0f};
  bool isMoving = false;
  bool isFinishing = false;
  bool isMovingBackwards = false;
  FinishSnap finishSnap;
  Color bodyColor;

  friend bool operator==(const State&, const State&) = default;
};

}  // namespace unpark
