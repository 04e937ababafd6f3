// The lot solver: the whole shipped level set, the shipped levels that need shuffles, states
// explored per second on searches that branch, and the largest lot the game allows crowded
// with 40 cars that needs shuffles.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "level/level.h"
#include "levels/level_set.h"
#include "solver/level_generator.h"
#include "solver/lot_solver.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

const LevelSet& Shipped() {
  static const LevelSet set = LevelSet::Load(UNPARK_DEFAULT_ASSETS);
  return set;
}

LotModel ModelOf(const Level& level) {
  std::vector<std::string> errors;
  return *Shipped().Model(level, errors);
}

std::vector<LotModel> ShippedModels(bool only_shuffles) {
  const LevelDatabase& database = *Shipped().Database();
  std::vector<LotModel> models;
  for (int i = 0; i < database.LevelsCount(); ++i) {
    LotModel model = ModelOf(*database.GetLevel(i));
    const SolveResult result = LotSolver::Solve(model);
    if (!only_shuffles || static_cast<int>(result.moves.size()) > model.CarCount())
      models.push_back(std::move(model));
  }
  return models;
}

// 40 cars on 15 x 15 with twelve obstacles, some of them moving, that a shuffle wins; made
// by an early `unpark-levels generate --size 15x15 --cars 40 --obstacles 12 --moving` and
// kept as it was, so that its figures compare from one change of the solver to the next.
constexpr const char* kWorstLot =
    R"({"LevelIndex":53,"movableObjects":[{"angle":90,"kind":"car_2","position":[6,11]},{"angle":180,"kind":"car_2","position":[5,7]},{"angle":0,"kind":"car_2","position":[11,1]},{"angle":180,"kind":"car_2","position":[6,10]},{"angle":180,"kind":"car_3","position":[7,6]},{"angle":270,"kind":"car_2","position":[3,10]},{"angle":180,"kind":"car_2","position":[3,5]},{"angle":180,"kind":"car_2","position":[10,3]},{"angle":90,"kind":"car_2","position":[3,1]},{"angle":0,"kind":"car_2","position":[6,1]},{"angle":0,"kind":"car_2","position":[12,2]},{"angle":0,"kind":"car_2","position":[10,7]},{"angle":90,"kind":"car_2","position":[9,7]},{"angle":0,"kind":"car_3","position":[14,12]},{"angle":180,"kind":"car_2","position":[10,5]},{"angle":90,"kind":"car_2","position":[11,0]},{"angle":180,"kind":"car_2","position":[6,7]},{"angle":90,"kind":"car_3","position":[10,1]},{"angle":270,"kind":"car_3","position":[12,0]},{"angle":180,"kind":"car_3","position":[12,10]},{"angle":270,"kind":"car_2","position":[4,9]},{"angle":180,"kind":"car_2","position":[2,9]},{"angle":0,"kind":"car_3","position":[11,7]},{"angle":180,"kind":"car_3","position":[9,5]},{"angle":90,"kind":"car_3","position":[11,14]},{"angle":270,"kind":"car_2","position":[2,7]},{"angle":180,"kind":"car_2","position":[6,4]},{"angle":0,"kind":"car_2","position":[2,5]},{"angle":0,"kind":"car_3","position":[7,12]},{"angle":0,"kind":"car_2","position":[11,11]},{"angle":180,"kind":"car_2","position":[8,5]},{"angle":90,"kind":"car_2","position":[5,1]},{"angle":180,"kind":"car_3","position":[8,11]},{"angle":180,"kind":"car_3","position":[14,10]},{"angle":180,"kind":"car_2","position":[14,6]},{"angle":0,"kind":"car_2","position":[2,2]},{"angle":90,"kind":"car_2","position":[10,10]},{"angle":180,"kind":"car_2","position":[14,3]},{"angle":0,"kind":"car_2","position":[3,8]},{"angle":270,"kind":"car_2","position":[11,5]}],"obstacles":[{"angle":0,"kind":"cone","position":[0,7]},{"angle":90,"kind":"moving_barrier","position":[8,13]},{"angle":90,"kind":"moving_barrier","position":[6,0]},{"angle":0,"kind":"moving_barrier","position":[0,1]},{"angle":0,"kind":"barrier","position":[2,11]},{"angle":270,"kind":"barrier","position":[12,13]},{"angle":180,"kind":"cone","position":[13,5]},{"angle":0,"kind":"moving_barrier","position":[5,4]},{"angle":270,"kind":"moving_barrier","position":[7,0]},{"angle":270,"kind":"cone","position":[0,10]},{"angle":270,"kind":"moving_barrier","position":[13,9]},{"angle":180,"kind":"moving_barrier","position":[0,3]}],"size":[15,15]})";

LotModel Worst() {
  static const std::optional<Level> level = [] {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "unpark_bench_crowded_lot.json";
    std::ofstream(file) << kWorstLot;
    std::vector<std::string> errors;
    return FindLevel(Shipped(), file.string(), errors);
  }();
  return ModelOf(*level);
}

void BM_SolveEveryShippedLevel(benchmark::State& state) {
  const std::vector<LotModel> models = ShippedModels(false);
  std::size_t states = 0;
  for (auto _ : state) {
    for (const LotModel& model : models) {
      const SolveResult result = LotSolver::Solve(model);
      states += result.statesExplored;
      benchmark::DoNotOptimize(result.moves.data());
    }
  }
  state.counters["levels"] = static_cast<double>(models.size());
  state.counters["states"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolveEveryShippedLevel)->Unit(benchmark::kMillisecond);

// States a second on the shipped levels that need shuffles, counted two ways: "states/s"
// are the states expanded (taken off the open list, every swipe from them tried), and
// "stored/s" the distinct states generated (met for the first time, estimated and stored;
// a state met again is not counted twice). The search's speed is quoted in stored/s, the
// count a breadth-first search would give. With the search as it runs, and without letting
// free cars leave at once, where it walks every subset of them and so really branches.
void BM_StatesPerSecond(benchmark::State& state) {
  std::vector<LotModel> models = ShippedModels(true);
  SolveOptions options;
  options.leaveFirst = state.range(0) != 0;
  if (!options.leaveFirst) {
    // Without the reduction only the smaller ones settle in reasonable time.
    std::erase_if(models, [](const LotModel& model) { return model.CarCount() > 12; });
  }
  std::size_t states = 0;
  std::size_t stored = 0;
  for (auto _ : state) {
    for (const LotModel& model : models) {
      const SolveResult result = LotSolver::Solve(model, options);
      states += result.statesExplored;
      stored += result.statesStored;
      benchmark::DoNotOptimize(result.moves.data());
    }
  }
  state.counters["levels"] = static_cast<double>(models.size());
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  state.counters["stored/s"] =
      benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatesPerSecond)->ArgName("leaveFirst")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A crowded lot of the largest shipped size. It needs shuffles, yet once its cars start to
// leave they go in long runs, so the search settles in a few dozen states with free cars
// leaving at once or without: the figure is what a state costs on a lot of 40 cars.
void BM_WorstCaseFifteenByFifteenWithFortyCars(benchmark::State& state) {
  const LotModel model = Worst();
  SolveOptions options;
  options.leaveFirst = state.range(0) != 0;
  options.maxStates = 1'000'000;
  SolveResult result;
  for (auto _ : state) {
    result = LotSolver::Solve(model, options);
    benchmark::DoNotOptimize(result.moves.data());
  }
  state.counters["cars"] = static_cast<double>(model.CarCount());
  state.counters["moves"] = static_cast<double>(result.moves.size());
  state.counters["states"] = static_cast<double>(result.statesExplored);
  state.counters["solved"] = result.solved ? 1.0 : 0.0;
  state.counters["states/s"] = benchmark::Counter(
      static_cast<double>(result.statesExplored) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorstCaseFifteenByFifteenWithFortyCars)
    ->ArgName("leaveFirst")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// `unpark-levels generate --size 15x15 --cars 40 --obstacles 12 --moving --min-shuffles 3`:
// the seconds the generator takes to climb to a crowded lot that needs three shuffles.
void BM_GenerateWorstCaseFortyCarsThreeShuffles(benchmark::State& state) {
  GenerateOptions options;
  options.size = {15, 15};
  options.cars = 40;
  options.obstacles = 12;
  options.movingObstacles = true;
  options.minShuffles = 3;
  options.seed = static_cast<unsigned>(state.range(0));
  GeneratedLevel generated;
  for (auto _ : state) {
    generated = GenerateLevel(*Shipped().Database(), Shipped().templates, options);
    benchmark::DoNotOptimize(generated.best.size);
  }
  if (!generated.level) state.SkipWithError("the generator did not reach three shuffles");
  state.counters["shuffles"] = generated.analysis.shuffles;
  state.counters["moves"] = static_cast<double>(generated.analysis.solve.moves.size());
}
// The daily lot as the shipped scene asks for it (its DailyLot: 6x6, 7 cars, 600 steps
// aiming past the fewest moves), made on the phone when DAILY is pressed.
void BM_GenerateDailyLot(benchmark::State& state) {
  GenerateOptions options;
  options.size = {6, 6};
  options.cars = 7;
  options.minMoves = 8;
  options.steps = 600;
  unsigned date = 20270101;
  for (auto _ : state) {
    options.seed = date++;
    GeneratedLevel generated = GenerateLevel(*Shipped().Database(), ObstacleTemplates{}, options);
    benchmark::DoNotOptimize(generated.best.size);
  }
}
BENCHMARK(BM_GenerateDailyLot)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GenerateWorstCaseFortyCarsThreeShuffles)
    ->ArgName("seed")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace unpark
