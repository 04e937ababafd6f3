#pragma once

// The coins a won level pays, indexed by the level number reached after the win. Level
// numbers run 0 to 32, so the list has at least 33 entries; entry 0 is never paid.

#include <vector>

namespace unpark {

struct Levels_Reward {
  std::vector<int> Level_Reward;
};

}  // namespace unpark
