#pragma once

// Loads the level and tuning assets from an assets directory and reports everything wrong
// with them at once, so a designer fixes a broken file in one round. Nothing throws out
// of here; a broken asset yields no assets and a list of errors.
//
// Files, all JSON, each with "format": 1 (easings by name such as "QuadOut" or by value
// 0 to 30; colours [r, g, b, a] in 0..1; cells [x, y]; positions [x, y, z]):
//   data/level_database.json      see level_database_reader.h
//   data/game_configurations.json { "maxSpeed": 20, "acceleration": 40,
//                                   "bodyColors": [[0.9, 0.2, 0.2, 1]],
//                                   "collisionData": [ { "easeFunction": "QuadOut",
//                                                        "duration": 0.1, "offset": 10 } ] }
//   data/levels_reward.json       { "Level_Reward": [0, 10, 12, ...] }  one per level number
//   data/bonus_level_tries.json   { "NumbrOfTries": [12, 15, 18],
//                                   "AfterWatching_RewardedVideo_GiveMoves": [10] }
//   data/way_point_pos.json       { "_Levels": [ { "cube_Pos": [[-3, 0, -3], ...] }, ...] }
//                                   one entry per level number
// Level numbers 0 to 32 must each have a reward and a waypoint entry. A database with
// fewer than 33 levels loads with a warning.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "level/level_assets.h"

namespace unpark {

inline constexpr std::string_view kLevelDatabaseFile = "data/level_database.json";
inline constexpr std::string_view kGameConfigurationsFile = "data/game_configurations.json";
inline constexpr std::string_view kLevelsRewardFile = "data/levels_reward.json";
inline constexpr std::string_view kBonusLevelTriesFile = "data/bonus_level_tries.json";
inline constexpr std::string_view kWayPointPosFile = "data/way_point_pos.json";

struct LevelAssetsLoadResult {
  std::unique_ptr<LevelAssets> assets;  // null when there is any error
  std::vector<AssetProblem> errors;
  std::vector<AssetProblem> warnings;  // the game runs, but a designer should look

  bool ok() const { return assets != nullptr && errors.empty(); }
};

LevelAssetsLoadResult LoadLevelAssets(const std::filesystem::path& assets_dir);

// The files' texts by their names above (e.g. "data/level_database.json").
using AssetTexts = std::map<std::string, std::string, std::less<>>;
// The same from texts in memory, such as a fuzzer's bytes: a file with no text is missing.
// Any bytes are safe: every problem comes back as an error, in bounded time and memory.
LevelAssetsLoadResult LoadLevelAssetsFromTexts(const AssetTexts& texts);

// Reads a level database from JSON text as if it came from `file`. None on any error.
std::optional<LevelDatabase> ParseLevelDatabase(std::string_view text, const std::string& file,
                                                std::vector<AssetProblem>& errors,
                                                std::vector<AssetProblem>& warnings);

// Checks that each waypoint entry has a position for every one of the field's
// `marker_count` markers; one error per short entry, in the loader's form.
std::vector<AssetProblem> CheckWayPointMarkers(const Way_PointPos& positions, int marker_count);

}  // namespace unpark
