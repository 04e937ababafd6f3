// The game's executable. Headless, it steps the real game scene at 60 frames a second of
// game time as fast as the machine allows, either running a script or, without one,
// playing a few levels by itself. Otherwise it plays in a window (or runs the script in
// one), and falls back to the headless demo where no display exists. Exit status: 0 when
// the run ends (or is stopped with Ctrl-C in the demo), 1 when an expect or autoplay
// fails, 2 for bad arguments, a bad script or broken assets.
//
// Standard output carries what the runner and the demo say; warnings and errors go to
// standard error. The game's own debug lines go to debug.log in the data directory (and
// to the console with --verbose); a run with no data directory keeps no log file.

#include <stdlib.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "game/editor_window.h"
#include "game/game_scene.h"
#include "game/headless_demo.h"
#include "game/replay_player.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "game/soak_run.h"
#include "game/window_game.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/prefs/data_directory.h"
#include "platform/random/random.h"
#include "scene_data/asset_locations.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInterrupted = 130;

std::atomic<bool> g_stop{false};

extern "C" void RequestStop(int) {
  g_stop.store(true);
}

struct Options {
  bool headless = false;
  bool listButtons = false;
  std::string dataDir;
  std::string assetsDir;
  unsigned seed = 0;
  bool hasSeed = false;
  std::string script;
  std::string level;  // one level played alone: a database index or a level file
  std::string logFile;
  bool verbose = false;
  bool dev = false;
  int soak = 0;
  std::string replay;
  unpark::WindowGameOptions window;
  std::string windowSize;
  std::string date;  // the daily lot's day, YYYY-MM-DD
  int dailyDate = 0;
  bool editor = false;
  std::string editorFile = "level.json";  // the level file the editor opens and saves
  std::string lot;                        // a new lot's size, WxH cells
};

// "WxH" with both sides from 1 to 16384.
std::optional<unpark::Vec2Int> ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x')
    return std::nullopt;
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return std::nullopt;
  return unpark::Vec2Int{width, height};
}

std::optional<std::string> ReadScript(const std::string& source, std::string& error) {
  if (source == "-") return unpark::ReadScriptText(std::cin, error);
  std::error_code ignored;
  if (std::filesystem::is_directory(source, ignored)) {
    error = "is a folder";
    return std::nullopt;
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) {
    error = "cannot be read";
    return std::nullopt;
  }
  return unpark::ReadScriptText(file, error);
}

// The parsed script, or none after every problem has been printed.
std::optional<std::vector<unpark::ScriptCommand>> LoadScript(const std::string& source) {
  std::string error;
  const std::optional<std::string> text = ReadScript(source, error);
  if (!text) {
    std::fprintf(stderr, "error: the script %s %s\n", source.c_str(), error.c_str());
    return std::nullopt;
  }
  unpark::ScriptParseResult parsed = unpark::ParseScript(*text);
  for (const auto& problem : parsed.errors)
    std::fprintf(stderr, "error: %s: %s\n", source.c_str(), problem.Format().c_str());
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed.commands);
}

// Prints every problem of a scene build; the scene, or null when it is broken.
std::unique_ptr<unpark::GameScene> Reported(unpark::GameSceneBuild build) {
  for (const auto& warning : build.warnings)
    std::fprintf(stderr, "warning: %s\n", warning.Format().c_str());
  for (const auto& error : build.errors)
    std::fprintf(stderr, "error: %s\n", error.Format().c_str());
  if (!build.ok()) return nullptr;
  return std::move(build.scene);
}

int ListButtons(const Options& options) {
  // Nothing is played, so nothing needs saving: the progress stays in memory.
  unpark::MemoryPreferenceStore store;
  const auto scene = Reported(unpark::GameScene::Build(options.assetsDir, store, options.level));
  if (!scene) return kExitBadInput;
  for (const std::string& name : scene->ButtonNames()) std::printf("%s\n", name.c_str());
  return kExitOk;
}

int ExitCodeFor(const unpark::ScriptOutcome& outcome, const std::string& source) {
  using unpark::ScriptStatus;
  if (outcome.status != ScriptStatus::kFinished && outcome.status != ScriptStatus::kQuit)
    std::fprintf(stderr, "%s: %s: line %d: %s\n",
                 outcome.status == ScriptStatus::kInterrupted ? "stopped" : "error", source.c_str(),
                 outcome.line, outcome.message.c_str());
  switch (outcome.status) {
    case ScriptStatus::kFinished:
    case ScriptStatus::kQuit:
      return kExitOk;
    case ScriptStatus::kFailed:
      return kExitFailed;
    case ScriptStatus::kError:
      return kExitBadInput;
    case ScriptStatus::kInterrupted:
      return kExitInterrupted;
  }
  return kExitFailed;
}

// `kept`: the demo plays into a data directory the player named, not a throwaway one.
int RunDemo(unpark::GameScene& scene, unpark::ScriptRunner& runner, bool kept) {
  unpark::HeadlessDemo demo(scene, runner, std::cout);
  const unpark::HeadlessDemoResult result = demo.Run();
  if (!result.ok()) {
    std::fprintf(stderr, "error: the demo stopped: %s\n", result.error.c_str());
    return kExitFailed;
  }
  // Said only when it is true: a full disk or another copy of the game can stop saving.
  scene.prefs().Flush();
  const bool saved = scene.prefs().IsSaved();
  std::cout << (result.interrupted ? "Stopped" : "Done") << " after " << result.levelsWon
            << " levels won; "
            << (!kept   ? "your own saved progress is untouched."
                : saved ? "the progress is saved."
                        : "the progress is NOT saved.")
            << std::endl;
  return !kept || saved ? kExitOk : kExitFailed;
}

// A data directory for this run only, removed at its end: the wins of the demo or of a
// level played alone never reach a player's save, and a first real game still starts at
// the first level with its tutorial.
class ThrowawayDataDir {
 public:
  ThrowawayDataDir() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "unpark-demo-XXXXXX").string();
    if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ThrowawayDataDir() {
    if (path_.empty()) return;
    unpark::Debug::RemoveLogFiles();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ThrowawayDataDir(const ThrowawayDataDir&) = delete;
  ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;

  // Empty when none could be made: the demo then keeps its progress in memory.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The debug log of the run, beside the saved progress. A run goes on without it: the log
// is for the developer, the progress is what matters to the player.
void OpenDebugLog(const std::filesystem::path& data_dir) {
  const std::string path = (data_dir / unpark::Debug::kLogFileName).string();
  if (!unpark::Debug::AddLogFile(path))
    std::fprintf(stderr, "warning: cannot open the debug log %s\n", path.c_str());
}

// The game in a window over the built scene: played, or scripted. None when no window
// opens (after saying why), so the caller plays headless instead.
std::optional<int> RunWindowed(const Options& options, unpark::GameScene& scene,
                               unpark::LogCapture& log,
                               const std::optional<std::vector<unpark::ScriptCommand>>& script) {
  unpark::WindowGame::Opened opened =
      unpark::WindowGame::Open(scene, options.assetsDir, options.window);
  for (const auto& problem : opened.problems)
    std::fprintf(stderr, "error: %s\n", problem.Format().c_str());
  if (!opened.problems.empty()) return kExitBadInput;
  if (!opened.game) {
    if (!options.window.screenshot.empty()) {
      std::fprintf(stderr, "error: no window for the screenshot: %s\n", opened.error.c_str());
      return kExitFailed;
    }
    std::printf("No window (%s); playing the headless demo instead.\n", opened.error.c_str());
    return std::nullopt;
  }
  unpark::WindowGame& window = *opened.game;
  window.SetStopFlag(&g_stop);
  if (!script && options.window.screenshot.empty()) return window.Play();
  unpark::ScriptRunner runner(window, log, std::cout);
  runner.SetInterruptFlag(&g_stop);
  // Without a script a screenshot shows the start screen once it has settled.
  if (!script) runner.RunSeconds(2.5f);
  return window.Finish(script ? ExitCodeFor(runner.Run(*script), options.script) : kExitOk);
}

// Plays `options.soak` levels under load and faults over the data directory, which the
// soak needs of its own: it restarts the game on it and checks what was saved there.
// "YYYY-MM-DD" as yyyymmdd, for a day of the years 1970 to 9999.
std::optional<int> ParseDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
    return std::nullopt;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

int RunSoak(const Options& options) {
  if (options.dataDir.empty()) {
    std::fprintf(stderr, "error: --soak needs a --data-dir of its own\n");
    return kExitBadInput;
  }
  if (!options.logFile.empty() && !unpark::Debug::AddLogFile(options.logFile)) {
    std::fprintf(stderr, "error: cannot open the log file %s\n", options.logFile.c_str());
    return kExitBadInput;
  }
  if (!unpark::DataDirectory::Create(options.dataDir)) {
    std::fprintf(stderr, "error: cannot create the data directory %s\n", options.dataDir.c_str());
    return kExitBadInput;
  }
  // The soak provokes failures by the thousand; its own lines say what matters.
  if (!options.verbose) unpark::Debug::SetConsoleLines(unpark::Debug::ConsoleLines::kNone);
  if (options.hasSeed) unpark::Random::SetSeed(options.seed);
  unpark::SoakOptions soak;
  soak.levels = options.soak;
  soak.seed = options.hasSeed ? options.seed : 1;
  soak.assetsDir = options.assetsDir;
  soak.dataDir = options.dataDir;
  soak.trace = options.verbose;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  unpark::SoakRun run(soak, std::cout);
  run.SetInterruptFlag(&g_stop);
  const unpark::SoakSummary summary = run.Run();
  if (!summary.error.empty()) {
    std::fprintf(stderr, "error: %s\n", summary.error.c_str());
    return kExitBadInput;
  }
  std::cout << unpark::SoakRun::SummaryLine(summary) << std::endl;
  return summary.violations == 0 ? kExitOk : kExitFailed;
}

// Plays a replay file back, headless or in a window, on its own progress in memory, and
// prints the state it ends in; 1 when that is not the state its recording ended in.
int RunReplay(Options options) {
  using namespace unpark;
  std::string error;
  std::optional<Replay> replay = Replay::Load(options.replay, error);
  if (!replay) {
    std::fprintf(stderr, "error: the replay %s: %s\n", options.replay.c_str(), error.c_str());
    return kExitBadInput;
  }
  ReplayPlayer player(std::move(*replay));
  const auto scene = Reported(player.Build(options.assetsDir));
  if (!scene) return kExitBadInput;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  bool finished = false;
  std::unique_ptr<WindowGame> window;
  if (!options.headless) {
    const Vec2 recorded = player.replay().screen;
    if (options.windowSize.empty() && recorded.x >= 1.0f && recorded.y >= 1.0f)
      options.window.size = Vec2Int(recorded);
    WindowGame::Opened opened = WindowGame::Open(*scene, options.assetsDir, options.window);
    for (const auto& problem : opened.problems)
      std::fprintf(stderr, "error: %s\n", problem.Format().c_str());
    if (!opened.problems.empty()) return kExitBadInput;
    if (!opened.game)
      std::printf("No window (%s); playing the replay headless instead.\n", opened.error.c_str());
    window = std::move(opened.game);
  }
  if (window) {
    window->SetStopFlag(&g_stop);
    finished = player.Play(*scene, [&](std::int64_t ticks) { return window->ReplayFrame(ticks); });
  } else {
    finished = player.Play(*scene, [&](std::int64_t ticks) {
      scene->RunFrameOf(ticks);
      return !g_stop.load();
    });
  }
  const std::string state = scene->StateJson();
  std::cout << "STATE " << state << std::endl;
  int status = kExitOk;
  if (!finished) {
    std::printf("replay: stopped before its end\n");
  } else if (!player.replay().endState.empty()) {
    const bool same = state == player.replay().endState;
    std::printf("replay: %s\n",
                same ? "ends in the recorded state" : "ends in another state than its recording");
    if (!same) status = kExitFailed;
  }
  return window ? window->Finish(status) : status;
}

int RunHeadless(const Options& options);

// The level editor in a window; with P it ends by playing the saved level alone.
int RunEditor(Options options, unpark::Vec2Int lot) {
  unpark::EditorWindowOptions editor;
  editor.assetsDir = options.assetsDir;
  editor.file = options.editorFile;
  editor.lot = lot;
  editor.size = options.window.size;
  const unpark::EditorRun run = unpark::RunLevelEditor(editor);
  for (const auto& problem : run.problems)
    std::fprintf(stderr, "error: %s\n", problem.Format().c_str());
  if (!run.error.empty()) {
    std::fprintf(stderr, "error: %s\n", run.error.c_str());
    return run.problems.empty() ? kExitFailed : kExitBadInput;
  }
  if (!run.playAsked) return kExitOk;
  options.level = options.editorFile;
  return RunHeadless(options);
}

int RunHeadless(const Options& options) {
  using namespace unpark;
  if (!options.logFile.empty() && !Debug::AddLogFile(options.logFile)) {
    std::fprintf(stderr, "error: cannot open the log file %s\n", options.logFile.c_str());
    return kExitBadInput;
  }
  if (options.hasSeed) Random::SetSeed(options.seed);
  std::optional<std::vector<ScriptCommand>> script;
  if (!options.script.empty() && !(script = LoadScript(options.script))) return kExitBadInput;

  // Where no window can show, the game plays headless; that is known before anything is
  // built, so a demo that follows never opens the player's own save.
  bool windowed = !options.headless;
  if (windowed && options.window.screenshot.empty()) {
    if (const std::string why = WindowGame::NoDisplay(); !why.empty()) {
      std::printf("No window (%s); playing the headless demo instead.\n", why.c_str());
      windowed = false;
    }
  }
  // One level played alone has nothing to do with the player's own progress either.
  std::optional<ThrowawayDataDir> demo_dir;
  if ((!script && !windowed && options.dataDir.empty()) || !options.level.empty())
    demo_dir.emplace();
  const auto data_dir =
      demo_dir ? demo_dir->path()
               : DataDirectory::Resolve(DataDirectory::FromEnvironment(options.dataDir));
  if (!data_dir.empty() && DataDirectory::Create(data_dir)) OpenDebugLog(data_dir);
  // Lines from the scene's start count for the first expect too. A run without a script
  // expects nothing, so it keeps no line.
  LogCapture log;
  log.KeepOnlyMatching(script ? ScriptRunner::ExpectedTexts(*script) : std::vector<std::string>{});
  const auto scene = Reported(unpark::GameScene::Build(options.assetsDir, data_dir, options.level));
  if (!scene) return kExitBadInput;
  if (options.dev) scene->ShowDeveloperPanel();
  if (options.dailyDate > 0) scene->SetDailyDate(options.dailyDate);

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  if (windowed) {
    if (const std::optional<int> status = RunWindowed(options, *scene, log, script)) return *status;
  }
  ScriptRunner runner(*scene, log, std::cout);
  runner.SetInterruptFlag(&g_stop);
  if (!script) return RunDemo(*scene, runner, !demo_dir);
  return ExitCodeFor(runner.Run(*script), options.script);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Unpark: a parking-lot puzzle"};
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_flag("--list-buttons", options.listButtons, "Print the buttons a script can press");
  // An empty path would quietly mean the default folder, or none at all.
  const CLI::Validator not_empty(
      [](const std::string& value) { return value.empty() ? "must not be empty" : ""; }, "PATH");
  CLI::Option* data_dir =
      app.add_option("--data-dir", options.dataDir, "Where the saved progress lives")
          ->check(not_empty);
  app.add_option("--assets", options.assetsDir, "The game's asset folder")->check(not_empty);
  app.add_option("--seed", options.seed, "Seed for the random source")
      ->each([&](const std::string&) { options.hasSeed = true; });
  app.add_option("--script", options.script, "A script to run, or - for standard input")
      ->check(not_empty);
  app.add_option("--level", options.level,
                 "Play this one level alone, from a fresh save: a level file or a database index")
      ->check(not_empty)
      ->excludes(data_dir);
  app.add_option("--log", options.logFile, "Also write the debug log to this file")
      ->check(not_empty);
  app.add_flag("--verbose", options.verbose, "Also show the debug log on the console");
  app.add_flag("--dev", options.dev, "Show the developer panel with its level jumps");
  app.add_option("--soak", options.soak,
                 "Play N levels under load and faults, checking every frame")
      ->check(CLI::PositiveNumber);
  app.add_option("--replay", options.replay,
                 "Play a replay file back (a won level's, from the data directory's replays)")
      ->check(not_empty)
      ->excludes(data_dir);
  app.set_version_flag("--version", "unpark " UNPARK_VERSION);
  app.add_flag("--fullscreen", options.window.fullscreen, "Open the window full screen");
  app.add_option("--screenshot", options.window.screenshot,
                 "Run the script in a hidden window and write its last frame as a PNG");
  app.add_option("--date", options.date, "The day the daily lot is made for, YYYY-MM-DD");
  app.add_option("--size", options.windowSize, "The window size in pixels, WxH (540x960)");
  CLI::Option* editor =
      app.add_option("--editor", options.editorFile,
                     "Edit a level file in a window (level.json when none is named)")
          ->expected(0, 1);
  app.add_option("--lot", options.lot, "The editor's new lot in cells, WxH (6x6)");
  app.add_flag("--frame-stats", options.window.frameStats,
               "Print the CPU time per frame, the first-frame time and the peak memory");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitBadInput;
  }
  options.editor = editor->count() > 0;
  if (options.editorFile.empty()) options.editorFile = "level.json";
  unpark::Debug::SetConsoleLines(options.verbose ? unpark::Debug::ConsoleLines::kAll
                                                 : unpark::Debug::ConsoleLines::kWarningsAndErrors);
  const unpark::AssetSearch assets = unpark::AssetLocations::Find(
      unpark::AssetLocations::RunningExecutable(argv[0]), UNPARK_DEFAULT_ASSETS, options.assetsDir);
  if (!assets.found) {
    std::fprintf(stderr, "error: %s\n", assets.Error().c_str());
    return kExitBadInput;
  }
  options.assetsDir = assets.found->string();
  if (!options.windowSize.empty()) {
    const auto size = ParseSize(options.windowSize);
    if (!size) {
      std::fprintf(stderr, "error: --size takes WxH in pixels, such as 540x960, not %s\n",
                   options.windowSize.c_str());
      return kExitBadInput;
    }
    options.window.size = *size;
  }
  if (!options.date.empty()) {
    const auto date = ParseDate(options.date);
    if (!date) {
      std::fprintf(stderr, "error: --date takes a day as YYYY-MM-DD, such as 2027-01-02, not %s\n",
                   options.date.c_str());
      return kExitBadInput;
    }
    options.dailyDate = *date;
  }
  if (options.headless && !options.window.screenshot.empty()) {
    std::fprintf(stderr, "error: --screenshot draws in a window; leave out --headless\n");
    return kExitBadInput;
  }
  if (options.listButtons) return ListButtons(options);
  if (options.editor || !options.lot.empty()) {
    const auto lot =
        options.lot.empty() ? std::optional<unpark::Vec2Int>{{6, 6}} : ParseSize(options.lot);
    if (!lot) {
      std::fprintf(stderr, "error: --lot takes WxH in cells, such as 6x6, not %s\n",
                   options.lot.c_str());
      return kExitBadInput;
    }
    if (!options.editor) {
      std::fprintf(stderr, "error: --lot sizes the editor's lot; add --editor\n");
      return kExitBadInput;
    }
    if (options.headless || !options.script.empty() || !options.replay.empty() ||
        options.soak > 0) {
      std::fprintf(stderr,
                   "error: --editor runs in a window alone; leave out --headless, --script, "
                   "--replay and --soak\n");
      return kExitBadInput;
    }
    try {
      return RunEditor(options, *lot);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
      return kExitFailed;
    }
  }
  if (options.soak > 0 && !options.headless) {
    std::fprintf(stderr, "error: --soak runs headless; add --headless\n");
    return kExitBadInput;
  }
  if (!options.replay.empty() &&
      (!options.script.empty() || !options.level.empty() || options.soak > 0)) {
    std::fprintf(stderr,
                 "error: --replay plays the replay alone; leave out --script, --level "
                 "and --soak\n");
    return kExitBadInput;
  }
  try {
    if (!options.replay.empty()) return RunReplay(options);
    if (options.soak > 0) return RunSoak(options);
    return RunHeadless(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitFailed;
  }
}
