#pragma once

// One obstacle placed in a level: its kind, anchor cell and turn. Copied by value; two
// records are equal when kind, cell and angle are all equal.

#include <cstddef>
#include <functional>

#include "core/types.h"
#include "level/obstacle.h"

namespace unpark {

struct ObstacleData {
  const ::unpark::Obstacle* obstacle = nullptr;  // owned by the level database
  Vec2Int position{0, 0};                        // anchor cell (column, row)
  int angle = 0;                                 // yaw in degrees, a quarter turn

  const ::unpark::Obstacle* Obstacle() const { return obstacle; }
  Vec2Int Position() const { return position; }
  int Angle() const { return angle; }

  friend bool operator==(const ObstacleData&, const ObstacleData&) = default;
};

}  // namespace unpark

template <>
struct std::hash<unpark::ObstacleData> {
  std::size_t operator()(const unpark::ObstacleData& data) const noexcept;
};
