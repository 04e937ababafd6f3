#pragma once

// The move budgets of the bonus stages, indexed by how many bonus stages are already won.

#include <vector>

namespace unpark {

struct BonusLevel_Tries {
  std::vector<int> NumbrOfTries;
  // Kept with the asset; the game grants a fixed number of moves after an advert instead.
  std::vector<int> AfterWatching_RewardedVideo_GiveMoves;
};

}  // namespace unpark
