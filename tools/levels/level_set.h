#pragma once

// The shipped level assets as the level tools read them: everything the game loads, the
// obstacle templates' movement, the tutorial and bonus-menu lists when they exist, and the
// number of waypoint markers of the field.
//
// The bonus menu is read from the scene: its "BonusLevelEntry" components, in order. Two
// optional files are read here too:
//   data/tutorial_database.json  { "format": 1, "tutorials": [ { "level": 0, "steps": [
//                                    { "carId": 0, "direction": "Right" } ] } ] }
//                                 direction: "Left", "Top", "Right", "Down" or 0 to 3

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/level_assets_loader.h"
#include "levels/obstacle_templates.h"
#include "solver/lot_model.h"

namespace unpark {

struct TutorialStepRecord {
  int carId = 0;
  int direction = 0;  // Left 0, Top 1, Right 2, Down 3
};

struct TutorialRecord {
  int level = 0;
  std::vector<TutorialStepRecord> steps;
};

inline constexpr std::string_view kTutorialFile = "data/tutorial_database.json";
inline constexpr std::string_view kSceneFile = "scene/scene.json";

struct LevelSet {
  std::filesystem::path dir;
  LevelAssetsLoadResult load;
  ObstacleTemplates templates;
  std::vector<AssetProblem> problems;  // in the tools' own reading (templates, extra files)
  std::optional<std::vector<TutorialRecord>> tutorials;
  std::optional<std::vector<int>> bonusMenu;  // database indexes, in menu order
  std::vector<std::string> bonusMenuPaths;    // each entry's place in the scene file
  int waypointMarkers = 0;

  static LevelSet Load(const std::filesystem::path& assets_dir);

  const LevelDatabase* Database() const {
    return load.assets ? &load.assets->levelDatabase : nullptr;
  }
  std::optional<LotModel> Model(const Level& level, std::vector<std::string>& errors) const {
    return templates.Model(level, errors);
  }
};

// A level as JSON in the database's form, with kinds by name.
std::string LevelJson(const Level& level, const LevelDatabase& database);

// The level a tool was asked for: a database index, or a level file (level/level_file.h)
// as `generate` writes it, read with the database's kinds. None with the reasons in
// `errors`, in the game's own words.
std::optional<Level> FindLevel(const LevelSet& set, const std::string& which,
                               std::vector<std::string>& errors);

}  // namespace unpark
