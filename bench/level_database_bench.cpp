/*
 * Times level loading in two ways: the shipped assets through the full loader, and a generated
 * JSON text handed straight to the parser. The text is built once before the timed loop, so only
 * parsing is measured. A load that fails marks its benchmark as an error.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "level/level_assets_loader.h"

namespace unpark {
namespace {

// A database of `levels` full 15x15 levels: columns of three-cell cars end to end, one
// column of cones.
std::string LargeDatabaseText(int levels) {
  nlohmann::json root = {{"format", 1}};
  root["movableObjects"] = {{{"name", "car_3"}, {"size", {1, 3}}, {"prefab", "car_3"}}};
  root["obstacles"] = {{{"name", "cone"}, {"size", {1, 1}}, {"prefab", "cone"}}};
  nlohmann::json list = nlohmann::json::array();
  for (int index = 0; index < levels; ++index) {
    nlohmann::json level = {{"LevelIndex", index}, {"size", {15, 15}}};
    level["obstacles"] = nlohmann::json::array();
    level["movableObjects"] = nlohmann::json::array();
    for (int row = 0; row < 15; ++row) {
      level["obstacles"].push_back({{"kind", "cone"}, {"position", {14, row}}, {"angle", 0}});
    }
    for (int column = 0; column < 14; ++column) {
      // The step equals the car's length: rows 0, 3, 6, 9 and 12 in 14 columns give 70 cars a
      // level, beside the 15 cones at x = 14.
      for (int row = 0; row < 15; row += 3) {
        level["movableObjects"].push_back(
            {{"kind", "car_3"}, {"position", {column, row}}, {"angle", 0}});
      }
    }
    list.push_back(std::move(level));
  }
  root["levels"] = std::move(list);
  return root.dump();
}

void BM_LoadShippedAssets(benchmark::State& state) {
  for (auto _ : state) {
    LevelAssetsLoadResult result = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
    if (!result.ok()) state.SkipWithError("the shipped assets do not load");
    benchmark::DoNotOptimize(result.assets.get());
  }
}
BENCHMARK(BM_LoadShippedAssets);

void BM_ParseLargeLevelDatabase(benchmark::State& state) {
  const std::string text = LargeDatabaseText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // New lists each pass keep problems from piling up across iterations.
    std::vector<AssetProblem> errors;
    std::vector<AssetProblem> warnings;
    auto database = ParseLevelDatabase(text, "generated.json", errors, warnings);
    if (!database) state.SkipWithError("the generated database does not load");
    benchmark::DoNotOptimize(database);
  }
  // Passes times text length lets the library report parsing speed in bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
// The argument is the level count: 200 levels hold 14,000 cars and 3,000 cones.
BENCHMARK(BM_ParseLargeLevelDatabase)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace unpark
