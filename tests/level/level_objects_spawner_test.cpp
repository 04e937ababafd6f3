/*
 * Exercises the spawner in a headless scene whose game time advances frame by frame. Each test
 * makes the fixture's level_ current, spawns or bounces in its objects, and reads the static live
 * lists, the pools and the transforms. Because that state is static, UseLevel must come before a
 * spawn, and the scene must be gone before level_ is. Bounce timing is judged by recorded sounds,
 * which pass a rate limit, so a small model of that limit works out which objects can be heard.
 */
#include "level/level_objects_spawner.h"

#include <gtest/gtest.h>

#include "game/shipped_headless_scene.h"

#include <set>
#include <string>
#include <vector>

#include "audio/game_audio_controller.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_pool_handler.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/log/debug_log.h"
#include "platform/pool/object_pool_manager.h"
#include "platform/scene/scene.h"
#include "support/headless_scene.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

using Spawner = LevelObjectsSpawner;

// Bounce steps such as 0.016 s are whole milliseconds, so with frames of this length a wait ends
// on a frame and the time tolerances below can stay at 0.1 ms.
constexpr Ticks kMillisecond = GameTime::kTicksPerSecond / 1000;
// The level number changes how spawned cars are scaled, as SpawnScaleTest shows. Number 3 brings
// them to exactly size one, which the scale checks in the other tests rely on; number 10 would end
// at 0.95.
constexpr int kNormalLevelNumber = 3;

// What a bounce routine did, in seconds of game time.
struct BounceRun {
  double begin = 0.0;          // when the routine started
  std::vector<double> starts;  // when each sound that passed the rate limit played
  std::vector<float> pitches;
  double end = -1.0;  // when the routine ended
};

class LevelObjectsSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_ = BuildShippedHeadlessScene();
    ASSERT_TRUE(build_.ok()) << FirstProblem(build_);
    GameController::SetCurrentLevelId(kNormalLevelNumber);
  }
  // level_ is declared after build_ and would be destroyed first, while the controller still
  // points at it, so the scene is dropped here before the members go.
  void TearDown() override { build_.scene.reset(); }

  Scene& scene() { return build_.scene->scene(); }
  const LevelDatabase& database() { return build_.scene->assets().levelDatabase; }

  // A 15 × 15 level with `cars` two-cell cars side by side along the top rows and
  // `cones` cones further down, made current and framed by the borders.
  void UseLevel(int cars, int cones) {
    // Cars wrap after 15 columns onto the next pair of rows: car 14 stands at (14, 0) and car 15
    // at (0, 2). The controller gets the address of level_, not a copy, so records a test adds
    // afterwards are seen by the next spawn.
    level_ = Level{};
    const MovableObject* car = database().FindMovableObject("car_2");
    const Obstacle* cone = database().FindObstacle("cone");
    for (int i = 0; i < cars; ++i)
      level_.movableObjects.push_back({car, {i % 15, 2 * (i / 15)}, 0});
    for (int i = 0; i < cones; ++i) level_.obstacles.push_back({cone, {i % 15, 10}, 0});
    LevelController::SetCurrentLevel(&level_);
    build_.scene->LayoutBorders(level_.Size());
  }

  // Runs `routine` on the level controller in 1 ms frames until it ends, noting every
  // call of `sound`.
  BounceRun Run(Routine routine, const std::string& sound) {
    BounceRun run;
    run.begin = scene().time().time();
    std::size_t seen = RecordingSoundPlayer::Of(scene())->Calls().size();
    const auto note = [&] {
      const auto& calls = RecordingSoundPlayer::Of(scene())->Calls();
      for (; seen < calls.size(); ++seen) {
        if (calls[seen].name != sound) continue;
        run.starts.push_back(scene().time().time());
        run.pitches.push_back(calls[seen].pitch);
      }
    };
    const RoutineHandle handle = LevelController::instance->StartRoutine(std::move(routine));
    // StartRoutine runs the routine up to its first wait, so the first object's sound may be there
    // before a frame has passed; without this call it would be noted one frame late.
    note();
    for (int frame = 0; frame < 10'000 && scene().routines().IsRunning(handle); ++frame) {
      scene().Frame(kMillisecond);
      note();
    }
    run.end = scene().time().time();
    return run;
  }

  std::vector<MovableController*> LiveCars() {
    std::vector<MovableController*> cars;
    // The pointers are copied, so tests can still look at the cars after a hide or a removal has
    // taken them out of the live list.
    for (int i = 0; i < Spawner::MovablesCount(); ++i) cars.push_back(Spawner::GetCar(i));
    return cars;
  }

  HeadlessSceneBuild build_;
  Level level_;
};

// The objects of a series `step` apart whose sounds pass the 0.07 s rate limit: one is
// heard when it starts at least 0.07 s after the last one heard; the others are dropped.
std::vector<int> HeardObjects(int n, double begin, double step) {
  std::vector<int> heard;
  double last = 0.0;  // the limit's timestamps start at 0 and these runs are the first
  for (int i = 0; i < n; ++i) {
    const double at = begin + i * step;
    // The gap is measured from the last heard object, not the previous one. With begin 1.0 and
    // step 0.03, objects 1 and 2 are dropped and object 3, 0.09 s after object 0, is heard, so
    // nine objects give 0, 3 and 6. With begin 0, object 0 itself is dropped. The 1e-6 absorbs
    // rounding.
    if (at - last < GameAudioController::kRateLimit - 1e-6) continue;
    heard.push_back(i);
    last = at;
  }
  return heard;
}

// Every object `step` apart, its pitch rising along the series, as far as it is heard.
void ExpectSeries(const BounceRun& run, int n, double step) {
  const std::vector<int> heard = HeardObjects(n, run.begin, step);
  ASSERT_EQ(run.starts.size(), heard.size());
  for (std::size_t j = 0; j < heard.size(); ++j) {
    const int i = heard[j];
    // The pitch depends on the object's place i in the whole series, not on its place among the
    // heard ones: the fourth of nine cars gives 0.75 + 0.5 * 3 / 9, about 0.917. It stays below
    // 1.25 because i ends at n - 1.
    EXPECT_FLOAT_EQ(run.pitches[j], 0.75f + 0.5f * i / n) << "object " << i;
    EXPECT_NEAR(run.starts[j] - run.begin, i * step, 1e-4) << "object " << i;
  }
}

// When the last object of the series started.
double LastStart(const BounceRun& run, int n, double step) {
  // Worked out rather than measured, as the last sound may be dropped: with four cars 0.05 s apart
  // the last starts at 0.15 s, too soon after the third for the rate limit.
  return run.begin + (n - 1) * step;
}

struct TimingCase {
  int cars;
  double step;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.cars << " cars, " << c.step << " s apart";
}

class BounceTimingTest : public LevelObjectsSpawnerTest,
                         public ::testing::WithParamInterface<TimingCase> {};

TEST_P(BounceTimingTest, CarsBounceInOneStepApartAndEndAfterTheFinalWait) {
  const auto [cars, step] = GetParam();
  UseLevel(cars, 0);
  const BounceRun in = Run(Spawner::SpawnBounceCars(), "bounce_in");
  ExpectSeries(in, cars, step);
  // After the last start the routine waits one step more than there are cars, plus half a second:
  // for four cars 5 * 0.05 + 0.5 = 0.75 s, so it ends 0.9 s after it began.
  EXPECT_NEAR(in.end - LastStart(in, cars, step), (cars + 1) * step + 0.5, 1e-4);
  scene().RunSeconds(1.0);
  for (MovableController* car : LiveCars()) EXPECT_EQ(car->transform().localScale(), axis::kOne);

  const BounceRun out = Run(Spawner::HideBounceCars(), "bounce_out");
  ExpectSeries(out, cars, step);
  EXPECT_NEAR(out.end - LastStart(out, cars, step), (cars + 1) * step + 0.5, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(ByCarCount, BounceTimingTest,
                         ::testing::Values(TimingCase{4, 0.05}, TimingCase{5, 0.03},
                                           TimingCase{9, 0.03}, TimingCase{10, 0.016}),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param.cars) + "Cars";
                         });

TEST_F(LevelObjectsSpawnerTest, CarsStartAtSizeZeroAndGrowOneAfterAnother) {
  UseLevel(4, 0);
  const RoutineHandle handle = LevelController::instance->StartRoutine(Spawner::SpawnBounceCars());
  ASSERT_TRUE(handle);
  // SpawnBounceCars places all four cars in its first run, before the first wait, so the list is
  // complete with no frame played.
  const std::vector<MovableController*> cars = LiveCars();
  ASSERT_EQ(cars.size(), 4u);
  EXPECT_EQ(cars[3]->transform().localScale(), axis::kZero) << "not started yet";
  scene().Frame(GameTime::ToTicks(0.15));
  EXPECT_NEAR(cars[0]->transform().localScale().x, 0.5f, 1e-4) << "half size after 0.15 s";
  scene().RunSeconds(1.0);
  for (MovableController* car : cars) EXPECT_EQ(car->transform().localScale(), axis::kOne);
}

// With reduced motion an object never shows at an in-between size: each stands there at
// full size at its turn, so the whole series is in place within a fifth of a second.
TEST_F(LevelObjectsSpawnerTest, WithReducedMotionCarsAppearAtFullSizeWithinTheFade) {
  GameSettingsPrefs::Set(GameSettingsPrefs::REDUCED_MOTION_KEY, true);
  // At the usual step of 0.03 s the ninth car would start at 0.24 s, so the 0.2 s bound below
  // cannot be met by merely skipping the growth; the cars must also follow one another faster.
  for (const int count : {4, 9, 12}) {
    UseLevel(count, 2);
    const double begin = scene().time().time();
    const RoutineHandle handle =
        LevelController::instance->StartRoutine(Spawner::SpawnBounceCars());
    const std::vector<MovableController*> cars = LiveCars();
    ASSERT_EQ(cars.size(), static_cast<std::size_t>(count));
    double all_in = -1.0;
    for (int frame = 0; frame < 2'000 && scene().routines().IsRunning(handle); ++frame) {
      scene().Frame(kMillisecond);
      bool every = true;
      for (MovableController* car : cars) {
        const Vec3 scale = car->transform().localScale();
        EXPECT_TRUE(scale == axis::kOne || scale == axis::kZero)
            << count << " cars: scale " << scale.x << " at " << scene().time().time() - begin;
        every = every && scale == axis::kOne;
      }
      if (every && all_in < 0.0) all_in = scene().time().time() - begin;
    }
    EXPECT_GE(all_in, 0.0) << count << " cars never all appeared";
    EXPECT_LE(all_in, 0.2 + 1e-6) << count << " cars";
    const BounceRun obstacles = Run(Spawner::SpawnBounceObstacles(), "bounce_in");
    for (int i = 0; i < Spawner::ObstaclesCount(); ++i)
      EXPECT_EQ(Spawner::GetObstacle(i)->transform().localScale(), axis::kOne);
    ASSERT_LE(obstacles.end - obstacles.begin, 0.2);
    Run(Spawner::HideBounceCars(), "bounce_out");
    Run(Spawner::HideBounceObstacles(), "bounce_out");
  }
}

TEST_F(LevelObjectsSpawnerTest, ObstaclesBounceInWithoutAFinalWaitAndHideBackIntoTheirPools) {
  UseLevel(2, 3);
  const BounceRun in = Run(Spawner::SpawnBounceObstacles(), "bounce_in");
  ExpectSeries(in, 3, 0.05);
  // The routine ends one step after the third cone starts, 0.15 s after it began, with none of the
  // half second that the hide below adds.
  EXPECT_NEAR(in.end - LastStart(in, 3, 0.05), 0.05, 1e-4);
  scene().RunSeconds(1.0);
  std::vector<ObstacleController*> obstacles;
  for (int i = 0; i < Spawner::ObstaclesCount(); ++i) obstacles.push_back(Spawner::GetObstacle(i));
  for (ObstacleController* cone : obstacles) EXPECT_EQ(cone->transform().localScale(), axis::kOne);

  const BounceRun out = Run(Spawner::HideBounceObstacles(), "bounce_out");
  ExpectSeries(out, 3, 0.05);
  EXPECT_NEAR(out.end - LastStart(out, 3, 0.05), 4 * 0.05 + 0.5, 1e-4);
  EXPECT_EQ(Spawner::ObstaclesCount(), 0);
  // The pointers were taken before the hide, which empties the list. A pooled cone is inactive but
  // back at size one, so it does not carry a zero size into its next use.
  for (ObstacleController* cone : obstacles) {
    EXPECT_FALSE(cone->gameObject().activeSelf());
    EXPECT_EQ(cone->transform().localScale(), axis::kOne);
  }
  EXPECT_EQ(LevelPoolHandler::PoolManagerOf(scene())->ActiveCount("Obstacle_0"), 0);
}

TEST_F(LevelObjectsSpawnerTest, ALevelWithoutObstaclesBouncesInAtOnceAndOutAfterHalfASecond) {
  UseLevel(3, 0);
  const double start = scene().time().time();
  const RoutineHandle in = LevelController::instance->StartRoutine(Spawner::SpawnBounceObstacles());
  EXPECT_FALSE(scene().routines().IsRunning(in)) << "ends before its first wait";
  const BounceRun out = Run(Spawner::HideBounceObstacles(), "bounce_out");
  EXPECT_TRUE(out.starts.empty());
  // Measured from before the spawn routine, so it also shows that the spawn took no game time: the
  // half second belongs to the hide.
  EXPECT_NEAR(out.end - start, 0.5, 1e-4);
  const BounceRun cars = Run(Spawner::SpawnBounceCars(), "bounce_in");
  ExpectSeries(cars, 3, Spawner::StepWait(3));
}

TEST_F(LevelObjectsSpawnerTest, HiddenCarsAreInactiveAtFullSizeAndStayOutOfTheList) {
  UseLevel(6, 0);
  Spawner::SpawnCars(true);
  const std::vector<MovableController*> cars = LiveCars();
  cars[2]->TryMove({0.0f, 100.0f});  // down the empty lot: a second of driving
  ASSERT_TRUE(cars[2]->isMoving());
  Run(Spawner::HideBounceCars(), "bounce_out");
  EXPECT_TRUE(Spawner::IsMovablesEmpty());
  for (MovableController* car : cars) {
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_EQ(car->transform().localScale(), axis::kOne);
  }
  EXPECT_FALSE(cars[2]->isMoving()) << "disabled";
}

// A car put back in its pool in the middle of things and placed again: what its last life
// left running (a road route, a hide half done, a drive along the lot) must not
// move it off its new cell or shrink it.
TEST_F(LevelObjectsSpawnerTest, ACarPlacedAgainCarriesNothingOfItsLastLife) {
  UseLevel(2, 0);
  Spawner::SpawnCars(true);
  MovableController& car = *Spawner::GetCar(0);
  const Vec3 home = car.transform().position();
  // Turned onto its road, it was disabled twice (leaving, then hidden): two routes.
  GameObject& waypoint = scene().CreateObject("far waypoint");
  waypoint.transform().SetPosition(home + Vec3(40.0f, 0.0f, 0.0f));
  car.isCheck_AnimationComplete = true;
  car.ProcessTransform = &waypoint.transform();
  car.Disable();
  car.Disable();
  scene().tweens().Scale(car.transform(), axis::kZero, 0.5f);
  car.TryMove({0.0f, 100.0f});
  LevelPoolHandler::ReturnMovablesToPool();
  Spawner::SpawnCars(true);
  ASSERT_EQ(Spawner::GetCar(0), &car) << "the pool hands out the same instance";
  // One second of frames outlasts the 0.5 s shrink, so anything left over from before the return
  // would have time to show.
  for (int frame = 0; frame < 1000; ++frame) scene().Frame(kMillisecond);
  EXPECT_EQ(car.transform().position(), home);
  EXPECT_EQ(car.transform().localScale(), axis::kOne);
  EXPECT_FALSE(car.isMoving());
}

// How the level number shapes freshly spawned cars.
struct ScaleCase {
  int levelNumber;
  bool scaled;
  const char* logLine;  // "" for none
  Vec3 scaleAtOnce;     // the instances had scale 0.4 before
  bool routeClearedAtOnce;
  Vec3 scaleAfterASecond;
  bool routeClearedAfterASecond;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "level " << c.levelNumber << (c.scaled ? ", scaled" : ", unscaled");
}

class SpawnScaleTest : public LevelObjectsSpawnerTest,
                       public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SpawnScaleTest, FollowsTheLevelNumber) {
  const ScaleCase& c = GetParam();
  UseLevel(3, 0);
  Spawner::SpawnCars(true);
  // Marks the three instances before they go back to the pool. The next spawn reuses them, so a
  // mark that survives shows a field which that spawn left alone.
  for (MovableController* car : LiveCars()) {
    car->transform().SetLocalScale(Vec3(0.4f));
    car->ProcessIndex = 7;
    car->isTriggerWithProcess = true;
    car->ProcessTransform = &car->transform();
  }
  LevelPoolHandler::ReturnMovablesToPool();
  GameController::SetCurrentLevelId(c.levelNumber);
  // Capturing starts after the first spawn, so just the lines of the second one are counted: one
  // per car, three in all.
  LogCapture log;
  Spawner::SpawnCars(c.scaled);
  const auto check = [&](Vec3 scale, bool cleared) {
    ASSERT_EQ(Spawner::MovablesCount(), 3);
    for (MovableController* car : LiveCars()) {
      EXPECT_NEAR(car->transform().localScale().x, scale.x, 1e-5);
      EXPECT_EQ(car->ProcessIndex, cleared ? 0 : 7);
      EXPECT_EQ(car->isTriggerWithProcess, !cleared);
      EXPECT_EQ(car->ProcessTransform == nullptr, cleared);
    }
  };
  check(c.scaleAtOnce, c.routeClearedAtOnce);
  for (const char* line : {"Scale", "NormalScale"}) {
    EXPECT_EQ(log.Count(line), std::string(line) == c.logLine ? 3 : 0) << line;
  }
  scene().RunSeconds(1.05);
  check(c.scaleAfterASecond, c.routeClearedAfterASecond);
}

// Number 0 leaves a car as it was. Numbers 10, 21 and 32 act some time after the spawn, with the
// same result for either flag. Numbers 3 and 11 act at once, where the scaled case gives size one
// and the unscaled case zero.
INSTANTIATE_TEST_SUITE_P(
    ByLevelNumber, SpawnScaleTest,
    ::testing::Values(ScaleCase{0, false, "", Vec3(0.4f), false, Vec3(0.4f), false},
                      ScaleCase{0, true, "", Vec3(0.4f), false, Vec3(0.4f), false},
                      ScaleCase{10, false, "Scale", Vec3(0.4f), false, Vec3(0.95f), true},
                      ScaleCase{21, true, "Scale", Vec3(0.4f), false, Vec3(0.95f), true},
                      ScaleCase{32, false, "Scale", Vec3(0.4f), false, Vec3(0.95f), true},
                      ScaleCase{3, true, "NormalScale", axis::kOne, true, axis::kOne, true},
                      ScaleCase{11, false, "NormalScale", axis::kZero, true, axis::kZero, true}),
    [](const auto& param_info) {
      // Number 0 appears twice, so the flag has to be part of the name to keep it unique.
      return "Level" + std::to_string(param_info.param.levelNumber) +
             (param_info.param.scaled ? "Scaled" : "Unscaled");
    });

TEST_F(LevelObjectsSpawnerTest, SpawnedListsFollowTheLevelOrderAndThePoolsGrow) {
  UseLevel(7, 2);
  ObjectPoolManager& pools = *LevelPoolHandler::PoolManagerOf(scene());
  // UseLevel spawns nothing, so these are the instances the pools start with, five for each of
  // these kinds. Seven cars of one kind then force the first pool to grow to 7.
  EXPECT_EQ(pools.InstanceCount("Movable_0"), 5);
  EXPECT_EQ(pools.InstanceCount("Movable_1"), 5);
  EXPECT_EQ(pools.InstanceCount("Obstacle_2"), 5);
  EXPECT_EQ(LevelPoolHandler::GetMovablePool(database().FindMovableObject("car_3"))->name,
            "Movable_1");
  Spawner::SpawnObstacles(true);
  Spawner::SpawnCars(true);
  EXPECT_EQ(pools.InstanceCount("Movable_0"), 7);
  ASSERT_EQ(Spawner::MovablesCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Spawner::GetCar(i)->Data(), level_.GetMovableObject(i));
  EXPECT_EQ(Spawner::GetCar(7), nullptr);
  ASSERT_EQ(Spawner::ObstaclesCount(), 2);
  EXPECT_EQ(Spawner::GetObstacle(1)->Data(), level_.GetObstacle(1));

  LevelPoolHandler::ReturnEverythingToPool();
  EXPECT_EQ(pools.ActiveCount("Movable_0"), 0);
  EXPECT_EQ(Spawner::MovablesCount(), 7) << "returning leaves the lists";
  EXPECT_EQ(LevelPoolHandler::GetObstaclePool(nullptr), nullptr);
}

// The obstacle of `cell` in the live list, while it is on the field at full size.
bool ObstacleShownAt(Vec2Int cell) {
  for (int i = 0; i < Spawner::ObstaclesCount(); ++i) {
    const ObstacleController* obstacle = Spawner::GetObstacle(i);
    if (obstacle->Data().Position() != cell) continue;
    return obstacle->gameObject().activeSelf() && obstacle->transform().localScale() == axis::kOne;
  }
  return false;
}

TEST_F(LevelObjectsSpawnerTest, AnObstacleTheRemoverBringsBackWaitsUntilNoCarCoversItsCell) {
  UseLevel(2, 3);
  Spawner::SpawnObstacles(true);
  Spawner::SpawnCars(true);
  LevelController& level = *LevelController::instance;
  // While the cones were away the first car drove onto the first cone's cell.
  MovableController& car = *Spawner::GetCar(0);
  const Vec3 parked = car.Position();
  const Vec3 overCone = Spawner::GetObstacle(0)->Position() - Vec3{0.0f, 0.0f, 0.5f};
  const Vec2Int covered{0, 10};
  const auto takeAwayAndReturn = [&] {
    car.SetPosition(overCone);
    LevelPoolHandler::ReturnObstaclesToPool();
    level.Regenerate_Hurdle();
  };

  takeAwayAndReturn();
  scene().RunSeconds(1.0);
  EXPECT_FALSE(ObstacleShownAt(covered)) << "not under the car";
  EXPECT_TRUE(ObstacleShownAt({1, 10}));
  EXPECT_TRUE(ObstacleShownAt({2, 10}));
  car.SetPosition(parked);
  // No second Regenerate_Hurdle call is made: the waiting cone returns by itself once the car is
  // gone.
  scene().RunSeconds(1.0);
  EXPECT_TRUE(ObstacleShownAt(covered)) << "back once its cell is free";

  // The level ends while the cone still waits: it stays away.
  takeAwayAndReturn();
  scene().RunSeconds(0.5);
  // The reset has to come before the car moves off; the other way round the cone could return
  // while its wait was still live.
  level.ResetBoosters();
  car.SetPosition(parked);
  scene().RunSeconds(1.0);
  EXPECT_FALSE(ObstacleShownAt(covered));
  EXPECT_TRUE(ObstacleShownAt({1, 10}));
}

TEST_F(LevelObjectsSpawnerTest, RemoveCarDisablesLiveAndNonLiveCars) {
  UseLevel(3, 0);
  Spawner::SpawnCars(true);
  MovableController* car = Spawner::GetCar(1);
  car->TryMove({0.0f, -100.0f});
  Spawner::RemoveCar(car);
  EXPECT_EQ(Spawner::MovablesCount(), 2);
  EXPECT_FALSE(car->isMoving());
  car->TryMove({0.0f, -100.0f});
  // The car is no longer in the list, so the count stays at 2, yet the call must still stop it.
  Spawner::RemoveCar(car);
  EXPECT_EQ(Spawner::MovablesCount(), 2);
  EXPECT_FALSE(car->isMoving()) << "not live, still disabled";
  Spawner::RemoveCar(nullptr);

  Spawner::GetCar(0)->TryMove({0.0f, -100.0f});
  Spawner::DisableMovables();
  EXPECT_FALSE(Spawner::GetCar(0)->isMoving());
  EXPECT_EQ(Spawner::MovablesCount(), 2);
}

TEST_F(LevelObjectsSpawnerTest, SetInteractablesLeavesOnlyTheGivenLiveCar) {
  UseLevel(3, 0);
  Spawner::SpawnCars(true);
  MovableController* chosen = Spawner::GetCar(1);
  Spawner::SetInteractables(chosen);
  for (MovableController* car : LiveCars()) EXPECT_EQ(car->IsInteractable(), car == chosen);

  // A car outside the list matches no live car, so choosing it leaves none interactable.
  Spawner::RemoveCar(chosen);
  Spawner::SetInteractables(chosen);
  for (MovableController* car : LiveCars()) EXPECT_FALSE(car->IsInteractable());
  Spawner::ResetInteractables();
  for (MovableController* car : LiveCars()) EXPECT_TRUE(car->IsInteractable());
}

TEST_F(LevelObjectsSpawnerTest, SavedCarsComeBackWhereTheyWere) {
  UseLevel(4, 0);
  // Spawning makes a car for each of the five entries, but the fifth repeats the first, so the
  // restore below brings back four.
  level_.movableObjects.push_back(level_.movableObjects[0]);  // a record twice
  Spawner::SpawnCars(true);
  ASSERT_EQ(Spawner::MovablesCount(), 5);
  // Moves one car off its spawn place, so the comparison would catch a restore that went back to
  // the level's positions. Its pair becomes (2, 9.0).
  Spawner::GetCar(2)->SetPosition({2.5f, 0.0f, 9.0f});
  // Sets of record column and z position ignore the order of the list; columns 0 to 3 differ, so
  // four cars give four pairs.
  std::set<std::pair<int, float>> saved;
  for (int i = 0; i < 4; ++i) {
    saved.insert({Spawner::GetCar(i)->Data().position.x, Spawner::GetCar(i)->Position().z});
  }
  Spawner::SaveCars();
  EXPECT_TRUE(Spawner::IsMovablesEmpty());
  LevelPoolHandler::ReturnMovablesToPool();

  Spawner::RestoreCarsFromSave();
  ASSERT_EQ(Spawner::MovablesCount(), 4) << "one car per record";
  std::set<std::pair<int, float>> restored;
  for (MovableController* car : LiveCars()) {
    restored.insert({car->Data().position.x, car->Position().z});
  }
  EXPECT_EQ(restored, saved);
}

TEST_F(LevelObjectsSpawnerTest, ASceneTornDownTakesItsStaticStateWithIt) {
  UseLevel(3, 1);
  const MovableObject* car_kind = database().FindMovableObject("car_2");
  Spawner::SpawnObstacles(true);
  Spawner::SpawnCars(true);
  build_.scene.reset();
  EXPECT_EQ(Spawner::MovablesCount(), 0);
  EXPECT_EQ(Spawner::ObstaclesCount(), 0);
  EXPECT_EQ(LevelController::CurrentLevel(), nullptr);
  EXPECT_EQ(LevelPoolHandler::GetMovablePool(car_kind), nullptr);
  build_ = HeadlessScene::Build(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(build_.ok());
  // level_ was filled with kinds from the database of the dropped scene, so it is built anew from
  // the new one before the spawn.
  UseLevel(3, 1);
  Spawner::SpawnCars(true);
  EXPECT_EQ(Spawner::MovablesCount(), 3);
  EXPECT_EQ(&Spawner::GetCar(0)->scene(), &scene());
}

}  // namespace
}  // namespace unpark
