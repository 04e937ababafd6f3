#pragma once

// Reads the level database from its JSON document and checks that every level can be put
// on the field: kinds exist, angles are quarter turns, footprints stay inside the grid and
// no two objects share a cell.
//
// The document:
//   { "format": 1,
//     "movableObjects": [ { "name": "car_2", "size": [1, 2], "prefab": "car_2" } ],
//     "obstacles": [ { "name": "cone", "size": [1, 1], "prefab": "cone" } ],
//     "levels": [ { "LevelIndex": 0, "size": [4, 6],
//                   "obstacles": [ { "kind": "cone", "position": [3, 0], "angle": 0 } ],
//                   "movableObjects": [ { "kind": "car_2", "position": [1, 2], "angle": 0 } ]
//                 } ] }
// A level's "size" defaults to [15, 15], its "LevelIndex" to its place in the list, and
// its two lists to empty.
//
// Limits, far above any lot a player can take in (the largest shipped level is 15 x 15
// with 40 cars): a lot is at most 100 cells each way, a kind's footprint at most 100 cells
// each way, and a level holds at most 200 cars and 1000 obstacles. Each object's
// footprint must lie wholly inside its level's grid.

#include <optional>
#include <string>
#include <vector>

#include "level/asset_problem.h"
#include "level/json_asset_reader.h"
#include "level/level_database.h"

namespace unpark {

class LevelDatabaseReader {
 public:
  static constexpr int kMaxLotSide = 100;
  static constexpr int kMaxKindSide = 100;
  static constexpr std::size_t kMaxCarsPerLevel = 200;
  static constexpr std::size_t kMaxObstaclesPerLevel = 1000;

  // Errors go to the reader's list; notes that do not stop the game go to `warnings`.
  LevelDatabaseReader(JsonAssetReader& json, std::vector<AssetProblem>& warnings)
      : json_(json), warnings_(warnings) {}

  // The database, or none when the document has errors.
  std::optional<LevelDatabase> Read(const JsonAssetReader::Json& root);
  // One level on its own, the object a level is in the "levels" list, with paths from its
  // root, its kinds by name from `kinds`. None when it has errors.
  std::optional<Level> ReadLevel(const JsonAssetReader::Json& level, const LevelDatabase& kinds);

 private:
  using Json = JsonAssetReader::Json;

  // Where a record's footprint lands, remembered for the shared-cell check.
  struct Footprint {
    Vec2Int size;
    Vec2Int cell;
    int angle = 0;
    std::string path;
  };

  template <typename Kind>
  void ReadKinds(const Json& root, std::string_view key, LevelDatabase& database);
  template <typename Kind>
  std::optional<Kind> ReadKind(const Json& value, const std::string& path);
  void ReadLevels(const Json& root, LevelDatabase& database);
  std::optional<Level> ReadLevel(const Json& value, const std::string& path, std::size_t index,
                                 const LevelDatabase& database);
  std::optional<Vec2Int> ReadLevelSize(const Json& level, const std::string& path);
  template <typename Record>
  void ReadRecords(const Json& level, const std::string& path, std::string_view key,
                   const LevelDatabase& database, Level& into);
  void CheckFootprints(const Level& level);
  bool CheckSize(Vec2Int size, int limit, const std::string& path, std::string_view what);
  void CheckLevelCount(int count);
  void Warning(std::string path, std::string message);

  JsonAssetReader& json_;
  std::vector<AssetProblem>& warnings_;
  std::vector<Footprint> footprints_;  // of the level being read
};

}  // namespace unpark
