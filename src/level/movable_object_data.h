#pragma once

// One car placed in a level: its kind, anchor cell and turn. Copied by value; two records
// are equal when kind, cell and angle are all equal, and the spawner keys saved car
// states on that equality.

#include <cstddef>
#include <functional>

#include "core/types.h"
#include "level/movable_object.h"

namespace unpark {

struct MovableObjectData {
  const ::unpark::MovableObject* movableObject = nullptr;  // owned by the level database
  Vec2Int position{0, 0};                                  // anchor cell (column, row)
  int angle = 0;                                           // yaw in degrees, a quarter turn

  const ::unpark::MovableObject* MovableObject() const { return movableObject; }
  Vec2Int Position() const { return position; }
  int Angle() const { return angle; }

  friend bool operator==(const MovableObjectData&, const MovableObjectData&) = default;
};

}  // namespace unpark

template <>
struct std::hash<unpark::MovableObjectData> {
  std::size_t operator()(const unpark::MovableObjectData& data) const noexcept;
};
