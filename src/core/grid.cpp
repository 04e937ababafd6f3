#include "core/grid.h"

#include <cmath>

#include "core/euler.h"

namespace unpark {
namespace {

Vec3 AngleCorrection(int angle) {
  switch (angle) {
    case 90:
    case -270:
      return {1.0f, 0.0f, 0.0f};
    case 180:
    case -180:
      return {1.0f, 0.0f, -1.0f};
    case 270:
    case -90:
      return {0.0f, 0.0f, -1.0f};
    default:
      return axis::kZero;
  }
}

}  // namespace

GridPlacement PlaceOnGrid(Vec2Int size, Vec2Int cell, int angle, int level_height) {
  GridPlacement placement;
  placement.eulerAngles = {0.0f, static_cast<float>(angle), 0.0f};
  const Quaternion rotation = QuaternionFromEuler(placement.eulerAngles);
  const Vec3 extent{static_cast<float>(size.x), 0.0f, -static_cast<float>(size.y)};
  placement.offset = Rotate(rotation, extent) * 0.5f;
  const Vec3 anchor{static_cast<float>(cell.x), 0.0f, static_cast<float>(level_height - cell.y)};
  placement.position = anchor + placement.offset + AngleCorrection(angle);
  return placement;
}

bool IsQuarterTurnAngle(int angle) {
  switch (angle) {
    case 0:
    case 90:
    case 180:
    case 270:
    case -90:
    case -180:
    case -270:
      return true;
    default:
      return false;
  }
}

std::vector<Vec2Int> FootprintCells(Vec2Int size, Vec2Int cell, int angle, int level_height) {
  const GridPlacement placement = PlaceOnGrid(size, cell, angle, level_height);
  // The placed centre plus the turned half extents gives the world rectangle.
  const Vec3 half = glm::abs(placement.offset);
  const int min_x = static_cast<int>(std::lround(placement.position.x - half.x));
  const int max_x = static_cast<int>(std::lround(placement.position.x + half.x));
  const int min_z = static_cast<int>(std::lround(placement.position.z - half.z));
  const int max_z = static_cast<int>(std::lround(placement.position.z + half.z));
  std::vector<Vec2Int> cells;
  for (int z = max_z - 1; z >= min_z; --z) {
    for (int x = min_x; x < max_x; ++x) cells.push_back({x, level_height - 1 - z});
  }
  return cells;
}

}  // namespace unpark
