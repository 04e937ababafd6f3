// Where blocked cars come to rest: two cars meeting head-on, a car stopped by a kerb that
// stands beyond the lot's edge, cars that overlap, and a car run into from behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log/debug_log.h"
#include "vehicles/car_scene_fixture.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

using car_test::CarScene;

constexpr Vec2 kSwipeUp{0.0f, -100.0f};  // press minus pointer: toward screen up
constexpr Vec2 kSwipeDown{0.0f, 100.0f};
constexpr Vec2 kSwipeRight{-100.0f, 0.0f};
constexpr Vec2 kSwipeLeft{100.0f, 0.0f};

// The cells a car covers along one world axis, as cell lines.
struct Span {
  float from;
  float to;
};

Span CoveredX(const MovableController& car) {
  const float half = std::abs(car.offset().x);
  return {car.Position().x - half, car.Position().x + half};
}

Span CoveredZ(const MovableController& car) {
  const float half = std::abs(car.offset().z);
  return {car.Position().z - half, car.Position().z + half};
}

bool OnLattice(const MovableController& car) {
  const Vec3 anchor = car.Position() - car.offset();
  return anchor.x == std::round(anchor.x) && anchor.z == std::round(anchor.z);
}

bool Parked(const MovableController& car) {
  return !car.isMoving() && !car.isCollisionMovement();
}

// Runs frames until every car is parked; false after `limit` frames.
bool RunUntilParked(CarScene& world, const std::vector<const MovableController*>& cars,
                    int limit = 600) {
  for (int frame = 0; frame < limit; ++frame) {
    world.scene.RunFrames(1);
    if (std::all_of(cars.begin(), cars.end(), [](const auto* car) { return Parked(*car); })) {
      return true;
    }
  }
  return false;
}

// ---- Head-on ----

struct HeadOn {
  int gap;         // free cells between the two cars
  int delay;       // frames between the two swipes
  float topSpeed;  // of both cars

  friend void PrintTo(const HeadOn& c, std::ostream* out) {
    *out << "gap " << c.gap << ", delay " << c.delay << ", top speed " << c.topSpeed;
  }
};

// Where the cars meet inside a physics step depends on all three, and only some meetings
// leave them deep enough in each other to round onto a shared cell.
std::vector<HeadOn> HeadOnCases() {
  std::vector<HeadOn> cases;
  for (float topSpeed : {12.0f, 15.0f, 20.0f}) {
    for (int gap = 4; gap <= 8; ++gap) {
      for (int delay = 0; delay <= 5; ++delay) cases.push_back({gap, delay, topSpeed});
    }
  }
  return cases;
}

class HeadOnTest : public ::testing::TestWithParam<HeadOn> {};

TEST_P(HeadOnTest, CarsNeverShareACellAndStillBlockEachOther) {
  const HeadOn c = GetParam();
  // A row three cells high with a two-cell car at each end, facing each other.
  CarScene world({4 + c.gap, 3});
  world.AddBorders();
  MovableController& left = world.SpawnCar(world.carKind, {1, 1}, 90);
  MovableController& right = world.SpawnCar(world.carKind, {2 + c.gap, 1}, 270);
  left.maxSpeed = right.maxSpeed = c.topSpeed;
  ASSERT_EQ(CoveredX(left).to, 2.0f);
  ASSERT_EQ(CoveredX(right).from, 2.0f + static_cast<float>(c.gap));

  left.TryMove(kSwipeRight);
  world.scene.RunFrames(c.delay);
  right.TryMove(kSwipeLeft);
  ASSERT_TRUE(RunUntilParked(world, {&left, &right}));
  EXPECT_TRUE(OnLattice(left));
  EXPECT_TRUE(OnLattice(right));
  const Span met_left = CoveredX(left);
  const Span met_right = CoveredX(right);
  EXPECT_LE(met_left.to, met_right.from) << "the cars share a cell";
  // Each ends on the last lattice point on its own side: at most the cell they met in
  // stays free.
  EXPECT_LE(met_right.from - met_left.to, 1.0f);
  EXPECT_GT(met_left.from, 0.0f) << "both moved";
  EXPECT_LT(met_right.to, world.level.size.x);

  // Swiped again toward each other, each stops at the other.
  left.TryMove(kSwipeRight);
  ASSERT_TRUE(RunUntilParked(world, {&left, &right}));
  EXPECT_EQ(CoveredX(left).to, met_right.from);
  EXPECT_EQ(CoveredX(right).from, met_right.from);
  right.TryMove(kSwipeLeft);
  ASSERT_TRUE(RunUntilParked(world, {&left, &right}));
  EXPECT_EQ(CoveredX(right).from, met_right.from) << "driven through the other car";
  EXPECT_EQ(CoveredX(left).to, met_right.from);
}

INSTANTIATE_TEST_SUITE_P(GapsAndDelays, HeadOnTest, ::testing::ValuesIn(HeadOnCases()));

// ---- Kerbs beyond the edge line ----

struct KerbCase {
  const char* name;
  Vec2Int lot;
  Vec2Int cell;
  int angle;
  Vec2 swipe;
  float setBack;  // how far beyond the lot's edge line the kerb stands

  friend void PrintTo(const KerbCase& c, std::ostream* out) {
    *out << c.name << ", kerb " << c.setBack << " beyond the edge";
  }
};

class KerbTest : public ::testing::TestWithParam<KerbCase> {};

TEST_P(KerbTest, CarStoppedByAKerbEndsOnTheLotsLastCells) {
  const KerbCase c = GetParam();
  CarScene world(c.lot);
  // Kerbs as the field has them, with the roads between them and the lot closed, so a car
  // driving off the grid runs on past the edge until the kerb stops it.
  const float w = static_cast<float>(c.lot.x);
  const float h = static_cast<float>(c.lot.y);
  const float out = c.setBack + 0.5f;
  world.AddWall("LeftKerb", {-out, 0.5f, h / 2}, {1.0f, 1.0f, h + 2 * out + 1});
  world.AddWall("RightKerb", {w + out, 0.5f, h / 2}, {1.0f, 1.0f, h + 2 * out + 1});
  world.AddWall("BottomKerb", {w / 2, 0.5f, -out}, {w + 2 * out + 1, 1.0f, 1.0f});
  world.AddWall("TopKerb", {w / 2, 0.5f, h + out}, {w + 2 * out + 1, 1.0f, 1.0f});
  MovableController& car = world.SpawnCar(world.carKind, c.cell, c.angle);
  const Vec3 start = car.Position();

  car.TryMove(c.swipe);
  ASSERT_TRUE(RunUntilParked(world, {&car}));
  world.scene.RunFrames(10);
  EXPECT_TRUE(OnLattice(car));
  const Span x = CoveredX(car);
  const Span z = CoveredZ(car);
  EXPECT_GE(x.from, 0.0f);
  EXPECT_LE(x.to, w);
  EXPECT_GE(z.from, 0.0f);
  EXPECT_LE(z.to, h);
  // Against the edge it drove to: its leading end on that edge line.
  const Vec3 d = car.movementDirection();
  const float lead = d.x > 0.0f ? x.to : d.x < 0.0f ? -x.from : d.z > 0.0f ? z.to : -z.from;
  const float edge = d.x > 0.0f ? w : d.z > 0.0f ? h : 0.0f;
  EXPECT_EQ(lead, edge);
  EXPECT_GT(glm::distance(car.Position(), start), 10.0f) << "drove the length of the lot";
}

std::vector<KerbCase> KerbCases() {
  const std::vector<KerbCase> sides = {
      {"top, forward", {4, 15}, {1, 13}, 0, kSwipeUp, 0.0f},
      {"bottom, reversing", {4, 15}, {1, 1}, 0, kSwipeDown, 0.0f},
      {"right, forward", {15, 4}, {1, 1}, 90, kSwipeRight, 0.0f},
      {"left, reversing", {15, 4}, {14, 1}, 90, kSwipeLeft, 0.0f},
  };
  std::vector<KerbCase> cases;
  for (float setBack : {0.0f, 0.3f, 0.75f, 1.25f}) {
    for (KerbCase side : sides) {
      side.setBack = setBack;
      cases.push_back(side);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySide, KerbTest, ::testing::ValuesIn(KerbCases()));

// ---- Cars that overlap ----

TEST(BlockingTest, CarsThatOverlapStillBlockEachOtherButNotAMoveAway) {
  // Two cars laid on one shared cell of a column, the upper over the lower.
  CarScene world({3, 8});
  world.AddBorders();
  MovableController& upper = world.SpawnCar(world.carKind, {1, 2}, 0);
  MovableController& lower = world.SpawnCar(world.carKind, {1, 3}, 0);
  world.scene.RunFrames(10);
  ASSERT_GT(CoveredZ(upper).from, CoveredZ(lower).from);
  ASSERT_LT(CoveredZ(upper).from, CoveredZ(lower).to);

  // Driven into the car it overlaps, the upper one is stopped where it set off: going
  // back to its own side would run it against the swipe.
  const float upperFrom = CoveredZ(upper).from;
  upper.TryMove(kSwipeDown);
  ASSERT_TRUE(RunUntilParked(world, {&upper, &lower}));
  EXPECT_EQ(CoveredZ(upper).from, upperFrom);
  EXPECT_EQ(CoveredZ(lower).from, 3.0f) << "the lower car was not pushed";

  // Laid over each other again: the lower one drives off away from the upper one.
  upper.SetPosition(upper.Position() - Vec3{0.0f, 0.0f, 1.0f});
  world.scene.RunFrames(10);
  lower.TryMove(kSwipeDown);
  ASSERT_TRUE(RunUntilParked(world, {&upper, &lower}));
  EXPECT_EQ(CoveredZ(lower).from, 0.0f) << "held back by the car behind it";
}

// A car left lying over an obstacle, driven toward it, with a car on the cell behind it
// that a snap back to the car's own side of the obstacle would land on.
struct OverObstacle {
  const char* name;
  Vec2Int obstacleCell;
  Vec2Int neighbourCell;
  Vec2 swipe;
};

TEST(BlockingTest, ACarLyingOverAnObstacleIsNeverSnappedBackOntoTheCarBehind) {
  // The car covers rows 3 and 4 of column 1.
  const OverObstacle cases[] = {
      {"obstacle under the front, driving forward", {1, 3}, {1, 5}, kSwipeUp},
      {"obstacle under the back, reversing", {1, 4}, {1, 1}, kSwipeDown},
  };
  for (const OverObstacle& c : cases) {
    SCOPED_TRACE(c.name);
    CarScene world({3, 8});
    world.AddBorders();
    world.SpawnObstacle(c.obstacleCell);
    MovableController& car = world.SpawnCar(world.carKind, {1, 3}, 0);
    MovableController& neighbour = world.SpawnCar(world.carKind, c.neighbourCell, 0);
    world.scene.RunFrames(10);
    const Span before = CoveredZ(car);
    car.TryMove(c.swipe);
    ASSERT_TRUE(RunUntilParked(world, {&car, &neighbour}));
    EXPECT_EQ(CoveredZ(car).from, before.from) << "stays on the cells it set off from";
    const Span other = CoveredZ(neighbour);
    EXPECT_TRUE(CoveredZ(car).to <= other.from || CoveredZ(car).from >= other.to)
        << "shares no cell with the car behind";
  }
}

TEST(BlockingTest, CarRunIntoFromBehindDrivesOnAndTheOneBehindStops) {
  // The chaser, swiped first, catches up with the car ahead of it while that one is
  // still gathering speed.
  for (int delay : {10, 14, 18}) {
    SCOPED_TRACE("delay " + std::to_string(delay));
    CarScene world({3, 14});
    world.AddBorders();
    MovableController& chaser = world.SpawnCar(world.carKind, {1, 12}, 0);
    MovableController& ahead = world.SpawnCar(world.carKind, {1, 7}, 0);
    LogCapture log;
    chaser.TryMove(kSwipeUp);
    world.scene.RunFrames(delay);
    ahead.TryMove(kSwipeUp);
    ASSERT_TRUE(RunUntilParked(world, {&chaser, &ahead}));
    EXPECT_EQ(CoveredZ(ahead).to, 14.0f) << "stopped only by the top border";
    EXPECT_TRUE(OnLattice(chaser));
    EXPECT_GT(CoveredZ(chaser).from, 2.0f);
    EXPECT_LT(CoveredZ(chaser).to, CoveredZ(ahead).from) << "stopped where it met the other";
    EXPECT_EQ(log.Count("enter"), 2) << "one bounce each";
  }
}

}  // namespace
}  // namespace unpark
