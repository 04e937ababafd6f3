#pragma once

// Picks the swipes that win a level: a car may go when the cells between it and the lot's
// edge, straight along its own axis, hold no other car and no obstacle. Pure: it reads
// only what it is given.

#include <vector>

#include "core/types.h"
#include "game/script.h"
#include "game/script_host.h"

namespace unpark {

struct AutoplayMove {
  int index = 0;           // the live car index
  Vec2Int worldDirection;  // (dx, dz): the world axis the car will drive along
  ScreenDirection swipe = ScreenDirection::kUp;  // the screen swipe that sends it there

  friend bool operator==(const AutoplayMove&, const AutoplayMove&) = default;
};

class AutoplayPlanner {
 public:
  // Every move that lets a car drive straight off the lot, cars in index order, each car's
  // forward sense before its backward one. Finishing and non-interactable cars are never
  // moved; a finishing car still blocks the cells it may cover wherever it now stands.
  static std::vector<AutoplayMove> FreeMoves(Vec2Int level_size,
                                             const std::vector<PlannerCar>& cars,
                                             const std::vector<Vec2Int>& blocked_cells);

  // The world axis a car at yaw `angle` faces: (1, 0) for +x, (0, 1) for +z and so on.
  static Vec2Int ForwardAxis(int angle);

  // Screen right and up drive a car toward world +x and +z.
  static ScreenDirection SwipeFor(Vec2Int world_direction);
};

}  // namespace unpark
