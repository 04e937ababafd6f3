// A whole level played headless, the way the runner plays it: press play, win the level
// with swipes through pointer events, wait for the reward. Reports how many seconds of
// game time pass per second of wall-clock time, and the heap allocations per frame while
// a level is in steady play (cars parked or driving, nothing starting or ending).

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "alloc_counter.h"
#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

constexpr float kRewardWait = 3.5f;  // the reward is credited 3.2 s after the win

void BM_PlaythroughOfOneLevel(benchmark::State& state) {
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  double simulated = 0.0;
  double wall = 0.0;
  double steady_allocs = 0.0;
  double steady_frames = 0.0;
  bool all_won = true;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryPreferenceStore store;
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
    if (!build.ok()) {
      state.SkipWithError("the shipped assets do not build");
      return;
    }
    LogCapture log;
    std::ostringstream out;
    ScriptRunner runner(*build.scene, log, out);
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const long long frames_before = runner.FramesRun();
    build.scene->PressButton("play");
    runner.WaitForPlayableLevel(10.0f);
    // Steady play: the level is on the lot and nothing is asked of it for a second.
    const std::int64_t allocs_before = bench::HeapAllocations();
    runner.RunFrames(ScriptRunner::kFramesPerSecond);
    steady_allocs += static_cast<double>(bench::HeapAllocations() - allocs_before);
    steady_frames += ScriptRunner::kFramesPerSecond;
    all_won = runner.Autoplay().won && all_won;
    runner.RunSeconds(kRewardWait);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated +=
        static_cast<double>(runner.FramesRun() - frames_before) / ScriptRunner::kFramesPerSecond;

    state.PauseTiming();
    build.scene.reset();
    state.ResumeTiming();
  }
  if (!all_won) state.SkipWithError("autoplay did not win the level");
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["simulated_seconds"] =
      benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["steady_allocs_per_frame"] =
      steady_frames > 0.0 ? steady_allocs / steady_frames : 0.0;
}
BENCHMARK(BM_PlaythroughOfOneLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace unpark
