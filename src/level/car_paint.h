#pragma once

// Paint for a level's cars: no two cars that touch (share a cell edge) get the same
// colour of the palette, where the palette has colours enough, and the same level always
// gets the same paint. Which colours a level gets still varies from level to level.

#include <cstdint>
#include <vector>

#include "core/grid.h"

namespace unpark {

class CarPaint {
 public:
  // A palette index (0 to `colours` − 1) for each footprint, in order; all 0 with fewer
  // than two colours. `level_key` picks among the ways to paint apart.
  static std::vector<int> Choose(const std::vector<CellRect>& footprints, int colours,
                                 std::uint32_t level_key);

  // True when the two footprints share a cell edge (a corner is no touch).
  static bool Touch(const CellRect& a, const CellRect& b);
  // A key for a level from what decides its cars: the same cars give the same key.
  static std::uint32_t KeyOf(const std::vector<CellRect>& footprints);
};

}  // namespace unpark
