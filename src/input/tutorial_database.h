#pragma once

// The scripted tutorials: for some levels, the steps a player is walked through, each one
// car and the swipe it must make. Read from data/tutorial_database.json (optional):
//
//   { "format": 1, "tutorials": [ { "level": 0, "steps": [
//       { "carId": 0, "direction": "Right" } ] } ] }
//
// `level` is the level's index in the level database; `carId` the index of the car's
// record in that level's car list; `direction` "Left", "Top", "Right", "Down" or 0 to 3.
// A tutorial whose level or car does not exist is reported and left out.

#include <filesystem>
#include <string_view>
#include <vector>

#include "input/swipe_direction.h"
#include "level/asset_problem.h"

namespace unpark {

class LevelDatabase;
struct Level;

struct TutorialInfo {
  struct TutorialStep {
    int carId = 0;
    SwipeDirection direction = SwipeDirection::Left;
  };

  const Level* level = nullptr;
  std::vector<TutorialStep> steps;

  int StepsCount() const { return static_cast<int>(steps.size()); }
  const TutorialStep& GetStep(int index) const { return steps.at(static_cast<std::size_t>(index)); }
};

class TutorialDatabase {
 public:
  static constexpr std::string_view kFile = "data/tutorial_database.json";

  std::vector<TutorialInfo> tutorials;

  // The first tutorial of `level` (the same level object), or null.
  const TutorialInfo* GetTutorial(const Level* level) const;

  // The tutorials of `assets_dir` for the levels of `database`; none when the file is
  // absent. Every problem goes to `errors`.
  static TutorialDatabase Load(const std::filesystem::path& assets_dir,
                               const LevelDatabase& database, std::vector<AssetProblem>& errors);
  // The same, from the file's text.
  static TutorialDatabase Read(std::string_view text, const LevelDatabase& database,
                               std::vector<AssetProblem>& errors);
};

}  // namespace unpark
