#pragma once

// One level: the grid's size and what stands on it. Cars spawn in list order, and the
// tutorial names a car by its index in `movableObjects`.

#include <vector>

#include "core/types.h"
#include "level/movable_object_data.h"
#include "level/obstacle_data.h"

namespace unpark {

struct Level {
  int LevelIndex = 0;    // kept for the editing tools; the game uses the database index
  Vec2Int size{15, 15};  // columns (x) by rows (y)
  std::vector<ObstacleData> obstacles;
  std::vector<MovableObjectData> movableObjects;

  Vec2Int Size() const { return size; }
  int ObstaclesCount() const { return static_cast<int>(obstacles.size()); }
  int MovableObjectsCount() const { return static_cast<int>(movableObjects.size()); }

  // The record at `index`, which the caller keeps within 0..count − 1. Outside that range
  // an empty record (no kind) comes back rather than a crash.
  ObstacleData GetObstacle(int index) const;
  MovableObjectData GetMovableObject(int index) const;
};

}  // namespace unpark
