// Lots played in a hidden window on the GL the machine has (Mesa's software GL here): the
// CPU time of each frame (logic, physics and draw submission) and the wait for its drawing,
// as means and 99th percentiles while the level is played, the GL draws a frame asks
// for, the heap allocations a frame (the game's own, and every one including the driver's),
// and the process's peak memory. Run one alone (--benchmark_filter=WindowFrames...) for a
// clean peak.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>

#include "alloc_counter.h"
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

struct LotToPlay {
  int levelNumber = 1;    // where the save stands
  std::string levelFile;  // played alone at every level number, when set
  // Won by autoplay, or else played by this many swipes a quarter of a second apart,
  // cars picked across the lot in all four directions, which keeps the lot near full.
  bool autoplay = true;
  int swipes = 0;
};

void PlayInWindow(benchmark::State& state, const LotToPlay& lot) {
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  FrameTimes cpu;
  FrameTimes gpu;
  double draws = 0.0;
  std::int64_t news = 0;
  std::int64_t mallocs = 0;
  bool all_won = true;
  for (auto _ : state) {
    MemoryPreferenceStore store;
    for (std::string_view key :
         {GameSettingsPrefs::CURRENT_LEVEL_ID_KEY, GameSettingsPrefs::ACTUAL_LEVEL_ID_KEY}) {
      store.SetString(std::string(GameSettingsPrefs::PREFS_PREFIX) + std::string(key),
                      std::to_string(lot.levelNumber));
    }
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store, lot.levelFile);
    if (!build.ok()) {
      state.SkipWithError("the shipped assets or the lot do not build");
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
    const std::int64_t news_before = bench::HeapAllocations();
    const std::int64_t mallocs_before = bench::MallocCalls();
    if (lot.autoplay) {
      all_won = runner.Autoplay().won && all_won;
    } else {
      constexpr ScreenDirection kWays[] = {ScreenDirection::kUp, ScreenDirection::kLeft,
                                           ScreenDirection::kDown, ScreenDirection::kRight};
      for (int i = 0; i < lot.swipes; ++i) {
        const int live = game.LiveCarCount();
        if (live > 0) runner.Swipe((i * 37) % live, kWays[i % 4]);
        runner.RunSeconds(0.25f);
      }
    }
    runner.RunSeconds(2.0f);
    news += bench::HeapAllocations() - news_before;
    mallocs += bench::MallocCalls() - mallocs_before;
    const auto from = static_cast<long>(before);
    const auto& cpu_ms = game.cpuFrameTimes().ms;
    const auto& gpu_ms = game.gpuFrameTimes().ms;
    const auto& calls = game.drawCallsPerFrame();
    cpu.ms.insert(cpu.ms.end(), cpu_ms.begin() + from, cpu_ms.end());
    gpu.ms.insert(gpu.ms.end(), gpu_ms.begin() + from, gpu_ms.end());
    draws += std::accumulate(calls.begin() + from, calls.end(), 0.0);
  }
  if (!all_won) state.SkipWithError("autoplay did not win the level");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double frames = static_cast<double>(cpu.ms.size());
  const auto per_frame = [&](double total) { return frames > 0.0 ? total / frames : 0.0; };
  state.counters["frames"] = frames;
  state.counters["cpu_ms_mean"] = cpu.Mean();
  state.counters["cpu_ms_p99"] = cpu.Percentile(99.0);
  state.counters["gpu_ms_mean"] = gpu.Mean();
  state.counters["gpu_ms_p99"] = gpu.Percentile(99.0);
  state.counters["draw_calls"] = per_frame(draws);
  state.counters["news_per_frame"] = per_frame(static_cast<double>(news));
  state.counters["mallocs_per_frame"] = per_frame(static_cast<double>(mallocs));
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WindowFramesOfTheLargestLevel(benchmark::State& state) {
  PlayInWindow(state, {kLargestLevel, {}, true, 0});
}
BENCHMARK(BM_WindowFramesOfTheLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// A generated 30 x 30 lot with 150 cars: the draw submission at scale, with the lot full.
void BM_WindowFramesOfA30By30LotWith150Cars(benchmark::State& state) {
  PlayInWindow(state, {1, UNPARK_BENCH_DIR "/lot_30x30_150_cars.json", false, 40});
}
BENCHMARK(BM_WindowFramesOfA30By30LotWith150Cars)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace unpark
