#pragma once

// One level shared as a file of its own, so a designer can hand a level round without the
// whole database: the JSON object the level is in the database's "levels" list (see
// level_database_reader.h), with its kinds by name from the shipped database, e.g.
//   { "LevelIndex": 0, "size": [4, 6],
//     "obstacles": [ { "kind": "cone", "position": [3, 0], "angle": 0 } ],
//     "movableObjects": [ { "kind": "car_2", "position": [1, 2], "angle": 0 } ] }
// The game and the level tools read it here alike, so a broken file gets the same
// messages in both: each with the file as it was named and the JSON path inside it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/asset_problem.h"
#include "level/level.h"
#include "level/level_database.h"

namespace unpark {

class LevelFile {
 public:
  // The level of `file`, its records pointing at the kinds of `kinds`; none with every
  // problem in `errors`.
  static std::optional<Level> Read(const std::filesystem::path& file, const LevelDatabase& kinds,
                                   std::vector<AssetProblem>& errors);
  // The same from the file's text.
  static std::optional<Level> Parse(std::string_view text, const std::string& file,
                                    const LevelDatabase& kinds, std::vector<AssetProblem>& errors);

  // A level named on a command line: a database index when `choice` is all digits,
  // otherwise a level file.
  static std::optional<Level> Choose(const std::string& choice, const LevelDatabase& database,
                                     std::vector<AssetProblem>& errors);
  // Whether `choice` is all digits, and so a database index.
  static bool NamesIndex(const std::string& choice);
};

}  // namespace unpark
