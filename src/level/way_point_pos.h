#pragma once

// Where the field's waypoint markers stand for each level number: marker i of level
// number n goes to Levels[n].cube_Pos[i]. Every level number the sequence plays (0 to 32)
// has an entry, with a position for every marker.

#include <vector>

#include "core/types.h"

namespace unpark {

struct Way_PointPos {
  // One level number's marker positions. (The asset's record and list are named with a
  // leading underscore there, a spelling C++ reserves, hence LevelEntry and Levels.)
  struct LevelEntry {
    std::vector<Vec3> cube_Pos;
  };

  std::vector<LevelEntry> Levels;
};

}  // namespace unpark
