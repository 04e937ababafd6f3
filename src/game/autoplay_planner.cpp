#include "game/autoplay_planner.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/grid.h"

namespace unpark {
namespace {

using CellSet = std::set<std::pair<int, int>>;

void Insert(CellSet& cells, Vec2Int cell) {
  cells.insert({cell.x, cell.y});
}

// A car that is leaving may already be turning, so it blocks the square its length could
// sweep around its centre rather than its parked footprint.
void InsertLeavingCar(CellSet& cells, const PlannerCar& car, int level_height) {
  constexpr float kTouch = 1e-3f;  // boxes that merely touch a cell do not cover it
  const float reach = static_cast<float>(std::max(car.size.x, car.size.y)) * 0.5f;
  const int min_x = static_cast<int>(std::floor(car.position.x - reach + kTouch));
  const int max_x = static_cast<int>(std::ceil(car.position.x + reach - kTouch));
  const int min_z = static_cast<int>(std::floor(car.position.z - reach + kTouch));
  const int max_z = static_cast<int>(std::ceil(car.position.z + reach - kTouch));
  for (int z = min_z; z < max_z; ++z) {
    for (int x = min_x; x < max_x; ++x) Insert(cells, {x, level_height - 1 - z});
  }
}

CellSet OccupiedByOthers(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                         const std::vector<Vec2Int>& blocked_cells, int skip_index) {
  CellSet cells;
  for (const Vec2Int cell : blocked_cells) Insert(cells, cell);
  for (const PlannerCar& car : cars) {
    if (car.index == skip_index) continue;
    if (car.finishing) {
      InsertLeavingCar(cells, car, level_size.y);
      continue;
    }
    for (const Vec2Int cell : FootprintCells(car.size, car.cell, car.angle, level_size.y))
      Insert(cells, cell);
  }
  return cells;
}

// Columns and rows are grid cells: +z (the world's top) is toward row 0.
bool PathIsFree(Vec2Int level_size, const std::vector<Vec2Int>& footprint, Vec2Int direction,
                const CellSet& occupied) {
  const Vec2Int step{direction.x, -direction.y};
  for (Vec2Int cell : footprint) {
    for (cell += step; cell.x >= 0 && cell.x < level_size.x && cell.y >= 0 && cell.y < level_size.y;
         cell += step) {
      if (occupied.count({cell.x, cell.y}) != 0) return false;
    }
  }
  return true;
}

}  // namespace

Vec2Int AutoplayPlanner::ForwardAxis(int angle) {
  // A yaw of 0 faces +z and 90 faces +x; only quarter turns are placed on the grid.
  switch (((angle % 360) + 360) % 360) {
    case 90:
      return {1, 0};
    case 180:
      return {0, -1};
    case 270:
      return {-1, 0};
    default:
      return {0, 1};
  }
}

ScreenDirection AutoplayPlanner::SwipeFor(Vec2Int world_direction) {
  if (world_direction.x > 0) return ScreenDirection::kRight;
  if (world_direction.x < 0) return ScreenDirection::kLeft;
  return world_direction.y < 0 ? ScreenDirection::kDown : ScreenDirection::kUp;
}

std::vector<AutoplayMove> AutoplayPlanner::FreeMoves(Vec2Int level_size,
                                                     const std::vector<PlannerCar>& cars,
                                                     const std::vector<Vec2Int>& blocked_cells) {
  std::vector<const PlannerCar*> ordered;
  for (const PlannerCar& car : cars) ordered.push_back(&car);
  std::sort(ordered.begin(), ordered.end(),
            [](const PlannerCar* a, const PlannerCar* b) { return a->index < b->index; });
  std::vector<AutoplayMove> moves;
  for (const PlannerCar* car : ordered) {
    if (car->finishing || !car->interactable || !IsQuarterTurnAngle(car->angle)) continue;
    const CellSet occupied = OccupiedByOthers(level_size, cars, blocked_cells, car->index);
    const auto footprint = FootprintCells(car->size, car->cell, car->angle, level_size.y);
    const Vec2Int forward = ForwardAxis(car->angle);
    for (const Vec2Int direction : {forward, -forward}) {
      if (PathIsFree(level_size, footprint, direction, occupied))
        moves.push_back({car->index, direction, SwipeFor(direction)});
    }
  }
  return moves;
}

}  // namespace unpark
