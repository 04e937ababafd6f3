/*
 * Builds a sorted list of distinct grid cells by copying the resting footprint at whole-cell
 * shifts, after turning each offset into world axes.
 */
#include "solver/obstacle_reach.h"

#include <algorithm>
#include <cmath>

#include "core/euler.h"
#include "core/grid.h"

namespace unpark {

std::vector<Vec2Int> ObstacleReachCells(Vec2Int size, Vec2Int cell, int angle, int level_height,
                                        const std::vector<Vec3>& offsets) {
  const std::vector<Vec2Int> footprint = FootprintCells(size, cell, angle, level_height);
  std::vector<Vec2Int> cells = footprint;
  const Quaternion turn = QuaternionFromEuler({0.0f, static_cast<float>(angle), 0.0f});
  for (const Vec3 offset : offsets) {
    const Vec3 world = Rotate(turn, offset);
    const int dx = static_cast<int>(std::lround(world.x));
    const int drow = -static_cast<int>(std::lround(world.z));
    // The shifts fill the whole rectangle between rest and the offset, so a diagonal offset closes
    // its corners too: dx = 2 and drow = -1 give 3 x 2 = 6 copies of the footprint.
    for (int sx = std::min(0, dx); sx <= std::max(0, dx); ++sx) {
      for (int sy = std::min(0, drow); sy <= std::max(0, drow); ++sy) {
        for (const Vec2Int at : footprint) cells.push_back(at + Vec2Int{sx, sy});
      }
    }
  }
  std::sort(cells.begin(), cells.end(),
            [](Vec2Int a, Vec2Int b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // unique drops only neighbouring equals, so the sort has to come first.
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

}  // namespace unpark
