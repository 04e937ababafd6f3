#include "core/grid.h"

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
  // In float from the start: the row's distance from the top edge overflows an int for
  // cells no level holds.
  const Vec3 anchor{static_cast<float>(cell.x), 0.0f,
                    static_cast<float>(level_height) - static_cast<float>(cell.y)};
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

CellRect FootprintRect(Vec2Int size, Vec2Int cell, int angle) {
  const std::int64_t x = cell.x, y = cell.y, w = size.x, l = size.y;
  switch (angle) {
    case 90:
    case -270:  // the length runs left from the anchor column
      return {x - l + 1, y, x, y + w - 1};
    case 180:
    case -180:  // turned round: left and up from the anchor
      return {x - w + 1, y - l + 1, x, y};
    case 270:
    case -90:  // the length runs right, the width up
      return {x, y - w + 1, x + l - 1, y};
    default:  // width to the right, length down the rows
      return {x, y, x + w - 1, y + l - 1};
  }
}

std::vector<Vec2Int> FootprintCells(Vec2Int size, Vec2Int cell, int angle, int /*level_height*/) {
  const CellRect rect = FootprintRect(size, cell, angle);
  std::vector<Vec2Int> cells;
  if (rect.Width() <= 0 || rect.Height() <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(rect.Width() * rect.Height()));
  for (std::int64_t row = rect.minY; row <= rect.maxY; ++row) {
    for (std::int64_t column = rect.minX; column <= rect.maxX; ++column) {
      cells.push_back({static_cast<int>(column), static_cast<int>(row)});
    }
  }
  return cells;
}

}  // namespace unpark
