// The largest lot played in a hidden window on the GL the machine has (Mesa's software GL
// here): the CPU time of each frame (logic, physics and draw submission) and the wait for
// its drawing, as means and 99th percentiles while autoplay wins the level, and the
// process's peak memory. Run it alone (--benchmark_filter=WindowFrames) for a clean peak.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "flow/game_settings_prefs.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "game/window_game.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

// 15 x 15 with 40 cars; the bonus stage after it is as large but stops at its move limit.
constexpr int kLargestLevel = 31;

void BM_WindowFramesOfTheLargestLevel(benchmark::State& state) {
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  FrameTimes cpu;
  FrameTimes gpu;
  bool all_won = true;
  for (auto _ : state) {
    MemoryPreferenceStore store;
    for (std::string_view key :
         {GameSettingsPrefs::CURRENT_LEVEL_ID_KEY, GameSettingsPrefs::ACTUAL_LEVEL_ID_KEY}) {
      store.SetString(std::string(GameSettingsPrefs::PREFS_PREFIX) + std::string(key),
                      std::to_string(kLargestLevel));
    }
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
    if (!build.ok()) {
      state.SkipWithError("the shipped assets do not build");
      return;
    }
    WindowGameOptions options;
    options.screenshot = "unused.png";  // hidden and unpaced; never written here
    options.frameStats = true;          // so every frame is drawn and measured
    WindowGame::Opened opened = WindowGame::Open(*build.scene, UNPARK_DEFAULT_ASSETS, options);
    if (!opened.game) {
      state.SkipWithError(("no window: " + opened.error).c_str());
      return;
    }
    WindowGame& game = *opened.game;
    LogCapture log;
    std::ostringstream out;
    ScriptRunner runner(game, log, out);
    runner.RunSeconds(3.0f);
    game.PressButton("play");
    runner.WaitForPlayableLevel(10.0f);
    const std::size_t before = game.cpuFrameTimes().ms.size();
    all_won = runner.Autoplay().won && all_won;
    runner.RunSeconds(2.0f);
    const auto& cpu_ms = game.cpuFrameTimes().ms;
    const auto& gpu_ms = game.gpuFrameTimes().ms;
    cpu.ms.insert(cpu.ms.end(), cpu_ms.begin() + static_cast<long>(before), cpu_ms.end());
    gpu.ms.insert(gpu.ms.end(), gpu_ms.begin() + static_cast<long>(before), gpu_ms.end());
  }
  if (!all_won) state.SkipWithError("autoplay did not win the level");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["frames"] = static_cast<double>(cpu.ms.size());
  state.counters["cpu_ms_mean"] = cpu.Mean();
  state.counters["cpu_ms_p99"] = cpu.Percentile(99.0);
  state.counters["gpu_ms_mean"] = gpu.Mean();
  state.counters["gpu_ms_p99"] = gpu.Percentile(99.0);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WindowFramesOfTheLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace unpark
