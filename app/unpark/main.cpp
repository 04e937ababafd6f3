// The game's executable. Headless, it steps the real game scene at 60 frames a second of
// game time as fast as the machine allows, either running a script or, without one,
// playing a few levels by itself. Exit status: 0 when the run ends (or is stopped with
// Ctrl-C in the demo), 1 when an expect or autoplay fails, 2 for bad arguments, a bad
// script or broken assets.
//
// Standard output carries what the runner and the demo say; warnings and errors go to
// standard error. The game's own debug lines go to debug.log in the data directory (and
// to the console with --verbose); a run with no data directory keeps no log file.

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "game/game_scene.h"
#include "game/headless_demo.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/prefs/data_directory.h"
#include "platform/random/random.h"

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
  std::string assetsDir = UNPARK_DEFAULT_ASSETS;
  unsigned seed = 0;
  bool hasSeed = false;
  std::string script;
  std::string logFile;
  bool verbose = false;
};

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
  const auto scene = Reported(unpark::GameScene::Build(options.assetsDir, store));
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

int RunDemo(unpark::GameScene& scene, unpark::ScriptRunner& runner) {
  unpark::HeadlessDemo demo(scene, runner, std::cout);
  const unpark::HeadlessDemoResult result = demo.Run();
  if (!result.ok()) {
    std::fprintf(stderr, "error: the demo stopped: %s\n", result.error.c_str());
    return kExitFailed;
  }
  std::cout << (result.interrupted ? "Stopped" : "Done") << " after " << result.levelsWon
            << " levels won; the progress is saved." << std::endl;
  return kExitOk;
}

// The debug log of the run, beside the saved progress. A run goes on without it: the log
// is for the developer, the progress is what matters to the player.
void OpenDebugLog(const std::filesystem::path& data_dir) {
  const std::string path = (data_dir / unpark::Debug::kLogFileName).string();
  if (!unpark::Debug::AddLogFile(path))
    std::fprintf(stderr, "warning: cannot open the debug log %s\n", path.c_str());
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

  const auto data_dir = DataDirectory::Resolve(DataDirectory::FromEnvironment(options.dataDir));
  if (!data_dir.empty() && DataDirectory::Create(data_dir)) OpenDebugLog(data_dir);
  // Lines from the scene's start count for the first expect too.
  LogCapture log;
  const auto scene = Reported(unpark::GameScene::Build(options.assetsDir, data_dir));
  if (!scene) return kExitBadInput;

  ScriptRunner runner(*scene, log, std::cout);
  runner.SetInterruptFlag(&g_stop);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  if (!script) return RunDemo(*scene, runner);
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
  app.add_option("--data-dir", options.dataDir, "Where the saved progress lives")->check(not_empty);
  app.add_option("--assets", options.assetsDir, "The game's asset folder")->check(not_empty);
  app.add_option("--seed", options.seed, "Seed for the random source")
      ->each([&](const std::string&) { options.hasSeed = true; });
  app.add_option("--script", options.script, "A script to run, or - for standard input")
      ->check(not_empty);
  app.add_option("--log", options.logFile, "Also write the debug log to this file")
      ->check(not_empty);
  app.add_flag("--verbose", options.verbose, "Also show the debug log on the console");
  app.set_version_flag("--version", "unpark " UNPARK_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitBadInput;
  }
  unpark::Debug::SetConsoleLines(options.verbose ? unpark::Debug::ConsoleLines::kAll
                                                 : unpark::Debug::ConsoleLines::kWarningsAndErrors);
  if (options.listButtons) return ListButtons(options);
  // There is no window yet, so the game always plays headless; ./play relies on it.
  if (!options.headless) std::printf("No window in this build; playing headless.\n");
  try {
    return RunHeadless(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitFailed;
  }
}
