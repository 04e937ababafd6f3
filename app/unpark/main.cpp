// The game's executable. Until the playable level arrives it checks the assets, opens the
// player's saved progress and reports both; a broken asset ends it with status 2.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level_assets_loader.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/data_directory.h"
#include "platform/random/random.h"
#include "platform/sqlite/sqlite_preference_store.h"

namespace {

struct Options {
  bool headless = false;
  std::string data_dir;
  std::string assets_dir = UNPARK_DEFAULT_ASSETS;
  unsigned seed = 0;
  bool has_seed = false;
  std::string script;
  std::string log_file;
};

int ReportAssets(const unpark::LevelAssetsLoadResult& loaded) {
  for (const auto& warning : loaded.warnings)
    std::fprintf(stderr, "warning: %s\n", warning.Format().c_str());
  for (const auto& error : loaded.errors)
    std::fprintf(stderr, "error: %s\n", error.Format().c_str());
  return loaded.ok() ? 0 : 2;
}

int Run(const Options& options) {
  using namespace unpark;
  if (!options.log_file.empty() && !Debug::AddLogFile(options.log_file)) {
    std::fprintf(stderr, "error: cannot open the log file %s\n", options.log_file.c_str());
    return 2;
  }
  if (options.has_seed) Random::SetSeed(options.seed);
  const LevelAssetsLoadResult loaded = LoadLevelAssets(options.assets_dir);
  if (ReportAssets(loaded) != 0) return 2;

  const auto dir = DataDirectory::Resolve(DataDirectory::FromEnvironment(options.data_dir));
  if (!dir.empty()) DataDirectory::Create(dir);
  SqlitePreferenceStore store(dir.empty() ? std::filesystem::path{}
                                          : DataDirectory::PrefsFile(dir));
  GameSettingsPrefs::Bind(store);
  std::printf("Loaded %d levels, %d car kinds and %d obstacle kinds.\n",
              loaded.assets->levelDatabase.LevelsCount(),
              loaded.assets->levelDatabase.MovableObjectsCount(),
              loaded.assets->levelDatabase.ObstaclesCount());
  std::printf("Saved progress: level %d (database index %d), %d coins.\n",
              GameController::CurrentLevelId(), GameController::ActualLevelId(),
              GameController::Total_CoinsCount());
  GameSettingsPrefs::Unbind();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Unpark: a parking-lot puzzle"};
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_option("--data-dir", options.data_dir, "Where the saved progress lives");
  app.add_option("--assets", options.assets_dir, "The game's asset folder");
  app.add_option("--seed", options.seed, "Seed for the random source")
      ->each([&](const std::string&) { options.has_seed = true; });
  app.add_option("--script", options.script, "A script to run, or - for standard input");
  app.add_option("--log", options.log_file, "Also write the debug log to this file");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return Run(options);
}
