// The lot solver: the whole shipped level set, states explored per second, and the largest
// lot the game allows crowded with 40 cars.

#include <benchmark/benchmark.h>

#include <optional>

#include "level/level.h"
#include "levels/level_generator.h"
#include "levels/level_set.h"
#include "solver/lot_solver.h"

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

// A winnable lot of the asked size, the same every run.
LotModel Crowded(Vec2Int size, int cars, int obstacles, unsigned seed) {
  GenerateOptions options;
  options.size = size;
  options.cars = cars;
  options.obstacles = obstacles;
  options.minMoves = cars;
  options.seed = seed;
  options.changes = 0;
  options.restarts = 50;
  const GeneratedLevel generated =
      GenerateLevel(*Shipped().Database(), Shipped().templates, options);
  return ModelOf(*generated.level);
}

void BM_SolveEveryShippedLevel(benchmark::State& state) {
  const LevelDatabase& database = *Shipped().Database();
  std::vector<LotModel> models;
  for (int i = 0; i < database.LevelsCount(); ++i) models.push_back(ModelOf(*database.GetLevel(i)));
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

// Optimal search on a lot that needs real search: states taken from the open list a second.
void BM_StatesPerSecond(benchmark::State& state) {
  const LotModel model = Crowded({9, 9}, 18, 4, 11);
  std::size_t states = 0;
  for (auto _ : state) {
    const SolveResult result = LotSolver::Solve(model);
    states += result.statesExplored;
    benchmark::DoNotOptimize(result.moves.data());
  }
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatesPerSecond)->Unit(benchmark::kMillisecond);

void BM_WorstCaseFifteenByFifteenWithFortyCars(benchmark::State& state) {
  const LotModel model = Crowded({15, 15}, 40, 6, static_cast<unsigned>(state.range(0)));
  SolveResult result;
  for (auto _ : state) {
    result = LotSolver::Solve(model);
    benchmark::DoNotOptimize(result.moves.data());
  }
  state.counters["moves"] = static_cast<double>(result.moves.size());
  state.counters["states"] = static_cast<double>(result.statesExplored);
  state.counters["solved"] = result.solved ? 1.0 : 0.0;
}
BENCHMARK(BM_WorstCaseFifteenByFifteenWithFortyCars)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace unpark
