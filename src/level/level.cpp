/*
 * Looks up one obstacle or movable object by index and returns a copy, giving a value-initialised
 * record when the index is negative or too large.
 */
#include "level/level.h"

#include <cstddef>

namespace unpark {
namespace {

template <typename Record>
Record At(const std::vector<Record>& records, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return {};
  return records[static_cast<std::size_t>(index)];
}

}  // namespace

ObstacleData Level::GetObstacle(int index) const {
  return At(obstacles, index);
}

MovableObjectData Level::GetMovableObject(int index) const {
  return At(movableObjects, index);
}

}  // namespace unpark
