#include <benchmark/benchmark.h>

#include "platform/pool/object_pool_manager.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// A level of `range(0)` cars taken from a pool that starts small, then handed back: the
// time per car must not grow with the count.
void BM_PoolHandsOutManyCars(benchmark::State& state) {
  Scene scene;
  GameObject& original = scene.CreateTemplate("car_2");
  scene.Start();
  ObjectPoolManager pools(scene);
  pools.CreatePool("Movable_0", original, 5);
  const auto count = state.range(0);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < count; ++i) benchmark::DoNotOptimize(pools.Get("Movable_0"));
    pools.ReturnAll("Movable_0");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PoolHandsOutManyCars)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace unpark
