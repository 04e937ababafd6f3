// One fixed step of a busy lot: 40 cars on a 15 × 15 lot, some of them driving back and
// forth between the borders, built from the shipped templates. Each iteration is one frame
// of exactly one physics step (car physics callbacks, the simulation and its contacts,
// then the frame's routines and tweens: the bounces), plus re-swiping any driver that has
// come to rest. Heap allocations per step are counted through the global operator new and
// through Bullet's own allocator.

#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_objects_spawner.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene.h"
#include "support/headless_scene.h"
#include "vehicles/movable_controller.h"

namespace {

std::int64_t g_bullet_allocs = 0;

void* BulletAlloc(std::size_t size) {
  ++g_bullet_allocs;
  return std::malloc(size);
}
void BulletFree(void* pointer) {
  std::free(pointer);
}

}  // namespace

namespace unpark {
namespace {

constexpr int kLotSize = 15;
constexpr int kCars = 40;
constexpr int kWarmUpSteps = 500;

// Drivers lie across rows 0 to 9 with those rows empty; the parked cars fill rows 10
// to 14, six to a row.
Level BusyLot(const LevelDatabase& database, int drivers) {
  const MovableObject* car = database.FindMovableObject("car_2");
  Level level;
  level.size = {kLotSize, kLotSize};
  for (int row = 0; row < drivers; ++row) level.movableObjects.push_back({car, {1, row}, 90});
  for (int i = 0; static_cast<int>(level.movableObjects.size()) < kCars; ++i) {
    level.movableObjects.push_back({car, {1 + 2 * (i % 6), 10 + i / 6}, 90});
  }
  return level;
}

// A driver at rest sets off again toward the far border.
void KeepDriving(const std::vector<MovableController*>& drivers) {
  for (MovableController* car : drivers) {
    if (car->isMoving() || car->isCollisionMovement()) continue;
    const bool on_left = car->Position().x < kLotSize / 2.0f;
    car->TryMove({on_left ? -100.0f : 100.0f, 0.0f});
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  const int driver_count = static_cast<int>(state.range(0));
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  btAlignedAllocSetCustom(BulletAlloc, BulletFree);
  HeadlessSceneBuild build = HeadlessScene::Build(UNPARK_DEFAULT_ASSETS);
  if (!build.ok()) {
    state.SkipWithError("the shipped assets do not build a scene");
    return;
  }
  HeadlessScene& headless = *build.scene;
  const Level level = BusyLot(headless.assets().levelDatabase, driver_count);
  headless.ShowLevel(level);
  std::vector<MovableController*> drivers;
  for (int i = 0; i < driver_count; ++i) drivers.push_back(LevelObjectsSpawner::GetCar(i));
  Scene& scene = headless.scene();
  for (int step = 0; step < kWarmUpSteps; ++step) {
    KeepDriving(drivers);
    scene.Frame(GameTime::kFixedStepTicks);
  }

  const std::int64_t news_before = bench::HeapAllocations();
  const std::int64_t bullet_before = g_bullet_allocs;
  for (auto _ : state) {
    KeepDriving(drivers);
    scene.Frame(GameTime::kFixedStepTicks);
  }
  const auto per_step = benchmark::Counter::kAvgIterations;
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocations() - news_before), per_step);
  state.counters["bullet_allocs_per_step"] =
      benchmark::Counter(static_cast<double>(g_bullet_allocs - bullet_before), per_step);
  int driving = 0;
  // The drivers move in step, so they may all be mid-bounce when the loop ends.
  for (MovableController* car : drivers) {
    driving += car->isMoving() || car->isCollisionMovement() ? 1 : 0;
  }
  state.counters["driving_or_bouncing_at_end"] = driving;
  build.scene.reset();
  Debug::SetConsoleLines(Debug::ConsoleLines::kWarningsAndErrors);
}
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unpark
