// What a frame that writes progress costs the main thread at its end: a win or a coin
// writes a handful of keys. CommitFrame hands them to the store's writer thread; Flush
// waits until they are on disk (what every frame's commit used to cost).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/sqlite/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFile() {
  const fs::path dir =
      fs::temp_directory_path() / ("unpark_prefs_bench_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  return dir / "prefs.sqlite";
}

void WriteProgress(unpark::PreferenceStore& store, int frame) {
  store.SetString("settings_current_level_id", std::to_string(frame % 33));
  store.SetString("settings_total_coins", std::to_string(frame * 10));
  store.SetString("settings_coins", std::to_string(frame));
}

template <bool kWait>
void BM_EndOfFrameWithProgress(benchmark::State& state) {
  const fs::path file = FreshFile();
  {
    unpark::SqlitePreferenceStore store(file);
    int frame = 0;
    for (auto _ : state) {
      WriteProgress(store, ++frame);
      if constexpr (kWait) {
        store.Flush();
      } else {
        store.CommitFrame();
      }
    }
    // After the timed loop: what is still queued lands before the file goes.
    store.Flush();
  }
  std::error_code ignored;
  fs::remove_all(file.parent_path(), ignored);
}

void BM_CommitFrame(benchmark::State& state) {
  BM_EndOfFrameWithProgress<false>(state);
}
void BM_FlushToDisk(benchmark::State& state) {
  BM_EndOfFrameWithProgress<true>(state);
}

BENCHMARK(BM_CommitFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_FlushToDisk)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
