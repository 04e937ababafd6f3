#pragma once

// The shipped assets as the level tools read them: loaded by the game's own loader
// (scene_data/game_assets_loader.h), so a file the game refuses is refused here in the
// same words, and every figure the tools use (the obstacles' motion, the tutorials, the
// bonus menu) comes from what the game built.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/tutorial_database.h"
#include "level/level_assets_loader.h"
#include "solver/lot_model.h"
#include "solver/obstacle_templates.h"

namespace unpark {

// One entry of the bonus menu, in menu order: the database level it starts.
struct BonusMenuEntry {
  int level = 0;
  std::string object;  // the entry's object in the scene, "UI/Screens/BonusButtonPanel/Entry_0"
};

struct LevelSet {
  std::filesystem::path dir;
  // Every problem the game's loader reports; the assets only when there is none.
  LevelAssetsLoadResult load;
  ObstacleTemplates templates;
  std::unique_ptr<TutorialDatabase> tutorials;  // never null once loaded
  std::vector<BonusMenuEntry> bonusMenu;
  // Entries of the menu's list that start no level, by their objects.
  std::vector<std::string> idleMenuEntries;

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
