#include "levels/level_set.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "level/level.h"
#include "level/level_editor.h"
#include "level/level_file.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/ui/button.h"
#include "scene_data/game_assets_loader.h"
#include "ui/bonus_level_entry.h"
#include "ui/unlock_bonus_levels.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

// The menu's entries are the buttons of its `Levels` list, as many as it manages; each
// starts the level its BonusLevelEntry names.
void ReadBonusMenu(const Scene& scene, LevelSet& set) {
  const UnlockBonusLevels* menu = scene.FindObjectOfType<UnlockBonusLevels>(true);
  if (!menu) return;
  const std::size_t count =
      std::min(menu->Levels.size(), static_cast<std::size_t>(std::max(menu->TotalLevels, 0)));
  for (std::size_t k = 0; k < count; ++k) {
    const Button* button = menu->Levels[k];
    if (!button) continue;
    const auto* entry = button->gameObject().GetComponent<BonusLevelEntry>();
    const std::string object = PathFromRoot(button->gameObject());
    if (entry)
      set.bonusMenu.push_back({entry->levelIndex, object});
    else
      set.idleMenuEntries.push_back(object);
  }
}

}  // namespace

LevelSet LevelSet::Load(const std::filesystem::path& assets_dir) {
  LevelSet set;
  set.dir = assets_dir;
  set.tutorials = std::make_unique<TutorialDatabase>();
  // Built, never started, so nothing of it runs; it goes once the tools have read it, before
  // the level assets its components point at.
  auto scene = std::make_unique<Scene>();
  GameAssets loaded = GameAssetsLoader::Load(assets_dir, *scene);
  set.load.errors = std::move(loaded.errors);
  set.load.warnings = std::move(loaded.warnings);
  if (loaded.levelsLoaded) {
    set.templates =
        ObstacleTemplates::From(*TemplateLibrary::Of(*scene), loaded.levels->levelDatabase);
    ReadBonusMenu(*scene, set);
  }
  scene.reset();
  if (loaded.levelsLoaded && set.load.errors.empty()) {
    set.load.assets = std::move(loaded.levels);
    set.tutorials = std::move(loaded.tutorials);  // its levels are those of the assets kept
  }
  return set;
}

std::string LevelJson(const Level& level, const LevelDatabase&) {
  return LevelEditor::TextOf(level, -1);
}

std::optional<Level> FindLevel(const LevelSet& set, const std::string& which,
                               std::vector<std::string>& errors) {
  const LevelDatabase* database = set.Database();
  if (!database) {
    errors.push_back("the assets do not load");
    return std::nullopt;
  }
  std::vector<AssetProblem> problems;
  std::optional<Level> level = LevelFile::Choose(which, *database, problems);
  for (const AssetProblem& problem : problems) errors.push_back(problem.Format());
  return level;
}

}  // namespace unpark
