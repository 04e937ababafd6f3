// A whole level (the first, and the largest) played headless, the way the runner plays it:
// press play, win the level with swipes through pointer events, wait for the reward. Reports
// how many seconds of game time pass per second of wall-clock time, and the heap allocations
// per frame while a level is in steady play (cars parked or driving, nothing starting or
// ending). Then every shipped level won by autoplay, one after another.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "alloc_counter.h"
#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "level/level_assets.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "ui/unlock_bonus_levels.h"

namespace unpark {
namespace {

constexpr float kRewardWait = 3.5f;  // the reward is credited 3.2 s after the win
constexpr int kLargestLevel = 31;    // 15 x 15 with 40 cars

// A save that stands at level `number` with the bonus stages before it passed.
void StartAtLevel(MemoryPreferenceStore& store, int number) {
  store.SetString("settings_current_level_id", std::to_string(number));
  store.SetString("settings_actual_level_id", std::to_string(number));
  int stages = 0;
  for (const int stage : {10, 21, 32}) stages += stage < number ? 1 : 0;
  store.SetString("settings_current_bonus_level_id", std::to_string(stages));
}

// Argument: the level number the save stands at (0: a fresh save).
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
    if (state.range(0) > 0) StartAtLevel(store, static_cast<int>(state.range(0)));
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
BENCHMARK(BM_PlaythroughOfOneLevel)
    ->ArgName("level")
    ->Arg(0)
    ->Arg(kLargestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Each shipped level opened as a player reaches it (the bonus menu's own levels from the
// menu, in the middle of a plain level) and won by autoplay.
void BM_PlaythroughOfEveryShippedLevel(benchmark::State& state) {
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  constexpr int kPlainLevel = 12;
  int levels = 0;
  double simulated = 0.0;
  double wall = 0.0;
  bool all_won = true;
  for (auto _ : state) {
    for (int index = 0;; ++index) {
      const bool from_menu = index > GameController::kLastLevelNumber;
      const int number = from_menu ? kPlainLevel : index;
      MemoryPreferenceStore store;
      StartAtLevel(store, number);
      GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
      if (!build.ok()) {
        state.SkipWithError("the shipped assets do not build");
        return;
      }
      if (index >= build.scene->assets().levelDatabase.LevelsCount()) break;
      LogCapture log;
      std::ostringstream out;
      ScriptRunner runner(*build.scene, log, out);
      const auto start = std::chrono::steady_clock::now();
      build.scene->PressButton("play");
      runner.WaitForPlayableLevel(10.0f);
      if (from_menu) {
        UnlockBonusLevels* menu = build.scene->scene().FindObjectOfType<UnlockBonusLevels>();
        if (menu) menu->OnClick_LoadLevel(index);
        runner.RunSeconds(2.0f);
      }
      all_won = runner.Autoplay().won && all_won;
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      simulated += static_cast<double>(runner.FramesRun()) / ScriptRunner::kFramesPerSecond;
      ++levels;
    }
  }
  if (!all_won) state.SkipWithError("autoplay did not win every level");
  state.counters["levels"] =
      benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kAvgIterations);
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_PlaythroughOfEveryShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace unpark
