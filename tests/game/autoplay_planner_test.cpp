#include "game/autoplay_planner.h"

#include <gtest/gtest.h>

#include <vector>

namespace unpark {
namespace {

constexpr Vec2Int kLot{5, 5};

PlannerCar Car(int index, Vec2Int cell, int angle, Vec2Int size = {1, 2}) {
  return {index, size, cell, angle, false, true, Vec3(0.0f)};
}

// Car 0 stands in column 2, rows 1 to 3, hemmed in by car 1 above it (along the top row
// in columns 2 and 3) and by a cone below it.
class AutoplayPlannerTest : public ::testing::Test {
 protected:
  std::vector<PlannerCar> cars{Car(0, {2, 1}, 0, {1, 3}), Car(1, {3, 0}, 90)};
  std::vector<Vec2Int> blocked{{2, 4}};  // just behind car 0
};

TEST_F(AutoplayPlannerTest, PicksTheCarWhosePathIsFreeInEitherSense) {
  const auto moves = AutoplayPlanner::FreeMoves(kLot, cars, blocked);
  const std::vector<AutoplayMove> expected{{1, {1, 0}, ScreenDirection::kRight},
                                           {1, {-1, 0}, ScreenDirection::kLeft}};
  EXPECT_EQ(moves, expected);
}

TEST_F(AutoplayPlannerTest, ObstaclesAndOtherCarsAnywhereOnThePathBlockIt) {
  blocked.push_back({4, 0});            // ahead of car 1, at the lot's edge
  cars.push_back(Car(2, {0, 1}, 180));  // column 0, rows 0 and 1: in car 1's way back
  EXPECT_EQ(AutoplayPlanner::FreeMoves(kLot, cars, blocked),
            (std::vector<AutoplayMove>{{2, {0, -1}, ScreenDirection::kDown},
                                       {2, {0, 1}, ScreenDirection::kUp}}));
}

TEST_F(AutoplayPlannerTest, ALeavingCarIsNotMovedButBlocksWhileItIsStillOnTheLot) {
  cars[1].finishing = true;
  cars[1].position = {3.0f, 0.0f, 4.5f};  // where it was parked, starting to leave
  EXPECT_TRUE(AutoplayPlanner::FreeMoves(kLot, cars, blocked).empty());

  cars[1].position = {6.5f, 0.0f, 4.5f};  // on the road past the right edge
  EXPECT_EQ(AutoplayPlanner::FreeMoves(kLot, cars, blocked),
            (std::vector<AutoplayMove>{{0, {0, 1}, ScreenDirection::kUp}}));
}

TEST_F(AutoplayPlannerTest, CarsThatCannotBePressedAreSkipped) {
  cars[1].interactable = false;
  EXPECT_TRUE(AutoplayPlanner::FreeMoves(kLot, cars, blocked).empty());
}

// No car can leave: car 0 (column 3) must first shuffle up to let car 1 (row 3) out, as
// car 3 below it waits for car 2, which waits for car 1.
class PlannedLineTest : public ::testing::Test {
 protected:
  static constexpr Vec2Int kTallLot{5, 7};
  std::vector<PlannerCar> cars{Car(0, {3, 2}, 0), Car(1, {2, 3}, 90), Car(2, {1, 4}, 0),
                               Car(3, {3, 4}, 90)};
  std::vector<Vec2Int> cones{{3, 0}, {0, 3}, {1, 6}, {4, 4}};
  AutoplayPlanner planner;
};

TEST_F(PlannedLineTest, PlaysTheShortestLineAndKnowsWhenASwipeHasSettled) {
  ASSERT_TRUE(AutoplayPlanner::FreeMoves(kTallLot, cars, cones).empty());
  const auto moves = planner.Moves(kTallLot, cars, cones);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front(), (AutoplayMove{0, {0, 1}, ScreenDirection::kUp}));
  EXPECT_FALSE(planner.Settled(cars));
  cars[0].cell = {3, 1};
  EXPECT_TRUE(planner.Settled(cars));
  EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(),
            (AutoplayMove{1, {1, 0}, ScreenDirection::kRight}));
}

TEST_F(PlannedLineTest, WaitsWhileALeavingCarStandsInTheWay) {
  cars.push_back(Car(4, {0, 0}, 90));
  cars.back().finishing = true;
  cars.back().position = {3.5f, 0.0f, 5.5f};  // over column 3, just above car 0
  EXPECT_TRUE(planner.Moves(kTallLot, cars, cones).empty());
  cars.back().position = {8.5f, 0.0f, 5.5f};  // on the road past the right edge
  EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(),
            (AutoplayMove{0, {0, 1}, ScreenDirection::kUp}));
}

// One line for the whole level while each swipe ends where the line says; a lot that
// stands otherwise (a car taken off by the hammer) is planned again from where it stands.
TEST_F(PlannedLineTest, KeepsItsLineWhileTheLotFollowsItAndPlansAgainWhenItDoesNot) {
  const std::vector<PlannerCar> start = cars;
  const auto leave = [&](int car) {
    cars[static_cast<std::size_t>(car)].finishing = true;
    cars[static_cast<std::size_t>(car)].position = {-20.0f, 0.0f, -20.0f};  // far off
  };
  EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(),
            (AutoplayMove{0, {0, 1}, ScreenDirection::kUp}));
  // The swipe did not take: the same swipe again, from the same line.
  EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(),
            (AutoplayMove{0, {0, 1}, ScreenDirection::kUp}));
  cars[0].cell = {3, 1};
  const std::vector<AutoplayMove> rest{{1, {1, 0}, ScreenDirection::kRight},
                                       {2, {0, 1}, ScreenDirection::kUp},
                                       {3, {-1, 0}, ScreenDirection::kLeft},
                                       {0, {0, -1}, ScreenDirection::kDown}};
  for (const AutoplayMove& expected : rest) {
    ASSERT_TRUE(planner.Settled(cars));
    EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(), expected);
    leave(expected.index);
  }
  EXPECT_EQ(planner.Solves(), 1);

  AutoplayPlanner fresh;
  cars = start;
  fresh.Moves(kTallLot, cars, cones);
  cars[0].cell = {3, 1};
  leave(2);
  EXPECT_FALSE(fresh.Settled(cars));
  fresh.Moves(kTallLot, cars, cones);
  EXPECT_EQ(fresh.Solves(), 2);
}

// Two faults autoplay met on the larger lots: a leaving car that finishes shifts the live
// indexes under an unchanged plan, and a car passes over its stopping cell (and bounces on
// it) before it comes to rest.
TEST_F(PlannedLineTest, FollowsTheIndexesOfTheCarsStillOnTheLotAndWaitsForThemToRest) {
  PlannerCar leaving = Car(0, {0, 0}, 90);
  leaving.finishing = true;
  leaving.position = {-3.0f, 0.0f, 9.0f};  // out on the road, in no one's way
  std::vector<PlannerCar> with_leaving{leaving};
  for (PlannerCar car : cars) {
    ++car.index;
    with_leaving.push_back(car);
  }
  EXPECT_EQ(planner.Moves(kTallLot, with_leaving, cones).front(),
            (AutoplayMove{1, {0, 1}, ScreenDirection::kUp}));
  // The leaving car has gone: the same plan, with the indexes the lot has now.
  EXPECT_EQ(planner.Moves(kTallLot, cars, cones).front(),
            (AutoplayMove{0, {0, 1}, ScreenDirection::kUp}));
  cars[0].cell = {3, 1};
  cars[0].moving = true;
  EXPECT_FALSE(planner.Settled(cars));
  cars[0].moving = false;
  EXPECT_TRUE(planner.Settled(cars));
}

// A car of two cells in the middle of the lot, and the cells just ahead and behind it.
struct AngleCase {
  int angle;
  Vec2Int cell;
  Vec2Int forward;  // world (dx, dz)
  ScreenDirection forwardSwipe;
  ScreenDirection backwardSwipe;
  Vec2Int ahead;
  Vec2Int behind;
};

void PrintTo(const AngleCase& c, std::ostream* os) {
  *os << "angle " << c.angle;
}

class AutoplayAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AutoplayAngleTest, DrivesOutTheOnlyFreeWayWithTheMatchingSwipe) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(AutoplayPlanner::ForwardAxis(c.angle), c.forward);
  const std::vector<PlannerCar> cars{Car(0, c.cell, c.angle)};
  EXPECT_EQ(AutoplayPlanner::FreeMoves(kLot, cars, {c.behind}),
            (std::vector<AutoplayMove>{{0, c.forward, c.forwardSwipe}}));
  EXPECT_EQ(AutoplayPlanner::FreeMoves(kLot, cars, {c.ahead}),
            (std::vector<AutoplayMove>{{0, -c.forward, c.backwardSwipe}}));
  EXPECT_TRUE(AutoplayPlanner::FreeMoves(kLot, cars, {c.ahead, c.behind}).empty());
}

using SD = ScreenDirection;
INSTANTIATE_TEST_SUITE_P(
    SevenAngles, AutoplayAngleTest,
    ::testing::Values(AngleCase{0, {2, 1}, {0, 1}, SD::kUp, SD::kDown, {2, 0}, {2, 3}},
                      AngleCase{180, {2, 2}, {0, -1}, SD::kDown, SD::kUp, {2, 3}, {2, 0}},
                      AngleCase{-180, {2, 2}, {0, -1}, SD::kDown, SD::kUp, {2, 3}, {2, 0}},
                      AngleCase{90, {2, 2}, {1, 0}, SD::kRight, SD::kLeft, {3, 2}, {0, 2}},
                      AngleCase{-270, {2, 2}, {1, 0}, SD::kRight, SD::kLeft, {3, 2}, {0, 2}},
                      AngleCase{270, {1, 2}, {-1, 0}, SD::kLeft, SD::kRight, {0, 2}, {3, 2}},
                      AngleCase{-90, {1, 2}, {-1, 0}, SD::kLeft, SD::kRight, {0, 2}, {3, 2}}));

}  // namespace
}  // namespace unpark
