#pragma once

// Everything the game reads from its level and tuning assets, loaded together and kept
// for the whole run. Nothing here changes after loading.

#include "level/bonus_level_tries.h"
#include "level/game_configurations.h"
#include "level/level_database.h"
#include "level/levels_reward.h"
#include "level/way_point_pos.h"

namespace unpark {

struct LevelAssets {
  LevelDatabase levelDatabase;
  GameConfigurations gameConfigurations;
  Levels_Reward levelsReward;
  BonusLevel_Tries bonusLevelTries;
  Way_PointPos wayPointPos;
};

}  // namespace unpark
