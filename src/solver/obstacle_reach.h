#pragma once

// The cells a moving obstacle can close: its footprint, swept by every whole-cell shift
// between its resting place and each offset its scripted movement visits (offsets in the
// obstacle's own axes, turned with it). A still obstacle passes no offsets and gets its
// footprint. The solver's stance on barriers rests on this set, so the level tools and the
// game's autoplay both take it from here.

#include <vector>

#include "core/types.h"

namespace unpark {

std::vector<Vec2Int> ObstacleReachCells(Vec2Int size, Vec2Int cell, int angle, int level_height,
                                        const std::vector<Vec3>& offsets);

}  // namespace unpark
