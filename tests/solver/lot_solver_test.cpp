#include "solver/lot_solver.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_database.h"
#include "solver/lot_board.h"

namespace unpark {
namespace {

// Kinds of the shipped sizes, and levels made of records on them.
class LotFixture : public ::testing::Test {
 protected:
  LotFixture()
      : car2_(database_.AddMovableObject({"car_2", {1, 2}, "car_2"})),
        car3_(database_.AddMovableObject({"car_3", {1, 3}, "car_3"})),
        cone_(database_.AddObstacle({"cone", {1, 1}, "cone"})) {}

  static Level Lot(Vec2Int size) {
    Level level;
    level.size = size;
    return level;
  }
  void AddCar(Level& level, Vec2Int cell, int angle, bool long_car = false) {
    level.movableObjects.push_back({long_car ? &car3_ : &car2_, cell, angle});
  }
  void AddCone(Level& level, Vec2Int cell) { level.obstacles.push_back({&cone_, cell, 0}); }

  // A crowded lot of 4 or 5 columns and 4 to 6 rows: up to `cars` cars, one cone in
  // `cone_odds` records.
  Level RandomLot(std::mt19937& random, std::size_t cars, unsigned cone_odds) {
    Level level = Lot({4 + static_cast<int>(random() % 2), 4 + static_cast<int>(random() % 3)});
    std::vector<std::string> errors;
    for (int tries = 0; tries < 80 && level.movableObjects.size() < cars; ++tries) {
      Level grown = level;
      const int angles[] = {0, 90, 180, 270};
      if (random() % cone_odds == 0) {
        AddCone(grown, {static_cast<int>(random() % 6), static_cast<int>(random() % 6)});
      } else {
        AddCar(grown, {static_cast<int>(random() % 6), static_cast<int>(random() % 6)},
               angles[random() % 4], random() % 4 == 0);
      }
      if (LotModel::FromLevel(grown, errors)) level = grown;
      errors.clear();
    }
    return level;
  }

  LotModel Model(const Level& level, unsigned roads = kAllRoads) {
    std::vector<std::string> errors;
    std::optional<LotModel> model = LotModel::FromLevel(level, errors, {}, roads);
    EXPECT_TRUE(model.has_value()) << (errors.empty() ? "" : errors.front());
    return model ? *model : LotModel{};
  }

  LevelDatabase database_;
  const MovableObject& car2_;
  const MovableObject& car3_;
  const Obstacle& cone_;
};

using LotModelTest = LotFixture;

// A car across the lot in row 1 with a cone two cells to its right; a car up the lot in
// column 0 below it.
TEST_F(LotModelTest, ACarDrivesUntilTheNextCellIsTakenOrItReachesAnEdge) {
  Level level = Lot({6, 5});
  AddCar(level, {1, 1}, 90);  // covers (0, 1) and (1, 1), nose at +x
  AddCone(level, {4, 1});
  AddCar(level, {0, 2}, 0);  // covers (0, 2) and (0, 3), nose toward row 0
  const LotModel model = Model(level);
  ASSERT_EQ(model.CarCount(), 2);

  struct Case {
    LotMove move;
    MoveOutcome outcome;
    std::vector<Vec2Int> cells;  // where the car stands after it
  };
  const std::vector<Case> cases{
      {{0, 1}, MoveOutcome::kMoved, {{2, 1}, {3, 1}}},    // stops just before the cone
      {{1, 1}, MoveOutcome::kBlocked, {{0, 2}, {0, 3}}},  // the other car sits just above
      {{1, -1}, MoveOutcome::kLeft, {}},                  // down and off the bottom edge
  };
  for (const Case& c : cases) {
    LotState state = model.Start();
    EXPECT_EQ(model.Apply(state, c.move), c.outcome) << c.move.car << " " << c.move.sense;
    EXPECT_EQ(model.CellsAt(c.move.car, state[static_cast<std::size_t>(c.move.car)]), c.cells);
  }

  LotState state = model.Start();
  EXPECT_EQ(model.Apply(state, {0, -1}), MoveOutcome::kLeft) << "the left edge has a road";
  const LotModel kerbed = Model(level, kTopRoad | kBottomRoad | kRightRoad);
  state = kerbed.Start();
  EXPECT_EQ(kerbed.Apply(state, {0, -1}), MoveOutcome::kBlocked) << "it is at the kerb already";
  state = kerbed.Start();
  kerbed.Apply(state, {0, 1});
  EXPECT_EQ(kerbed.Apply(state, {0, -1}), MoveOutcome::kMoved);
  EXPECT_EQ(kerbed.CellsAt(0, state[0]), (std::vector<Vec2Int>{{0, 1}, {1, 1}}))
      << "the kerb stops it on the edge cells";
}

// A barrier that opens and closes: the car in row 1 may stop at it or drive through, so a
// swipe toward it is no move; away from it the car drives as ever, and a car in another
// column is not held up by it.
TEST_F(LotModelTest, NoSwipeRunsUpToAMovingBarrier) {
  Level level = Lot({6, 5});
  AddCar(level, {1, 1}, 90);  // covers (0, 1) and (1, 1)
  level.obstacles.push_back({&cone_, {4, 1}, 0});
  AddCar(level, {3, 3}, 0);  // column 3, rows 3 and 4
  std::vector<std::string> errors;
  const ObstacleMoves moving = [](const ObstacleData& data) { return data.position.x == 4; };
  const std::optional<LotModel> model = LotModel::FromLevel(level, errors, {}, kAllRoads, moving);
  ASSERT_TRUE(model.has_value());
  LotState state = model->Start();
  EXPECT_EQ(model->Apply(state, {0, 1}), MoveOutcome::kBlocked);
  EXPECT_EQ(model->Apply(state, {0, -1}), MoveOutcome::kLeft);
  EXPECT_EQ(model->Apply(state, {1, 1}), MoveOutcome::kLeft) << "column 3 is clear";
  const LotModel still = Model(level);
  state = still.Start();
  EXPECT_EQ(still.Apply(state, {0, 1}), MoveOutcome::kMoved) << "a cone is a stopper";
}

TEST_F(LotModelTest, AnchorsFollowTheRecordsConventionForEveryHeading) {
  Level level = Lot({5, 5});
  AddCar(level, {0, 0}, 0);        // column 0, rows 0 and 1
  AddCar(level, {1, 1}, 180);      // column 1, rows 0 and 1
  AddCar(level, {3, 4}, 90);       // row 4, columns 2 and 3
  AddCar(level, {2, 3}, -90);      // row 3, columns 2 and 3
  AddCar(level, {4, 2}, 0, true);  // column 4, rows 2 to 4
  const LotModel model = Model(level);
  const std::vector<std::vector<Vec2Int>> cells{{{0, 0}, {0, 1}},
                                                {{1, 0}, {1, 1}},
                                                {{2, 4}, {3, 4}},
                                                {{2, 3}, {3, 3}},
                                                {{4, 2}, {4, 3}, {4, 4}}};
  for (int c = 0; c < model.CarCount(); ++c) {
    const std::uint8_t place = model.Start()[static_cast<std::size_t>(c)];
    EXPECT_EQ(model.CellsAt(c, place), cells[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(model.AnchorAt(c, place), level.movableObjects[static_cast<std::size_t>(c)].position);
    EXPECT_EQ(model.PlaceOfAnchor(c, model.AnchorAt(c, place)), place);
  }
  EXPECT_STREQ(model.SwipeName({2, 1}), "right");
  EXPECT_STREQ(model.SwipeName({0, -1}), "down");
}

TEST_F(LotModelTest, BrokenRecordsAreReportedNotModelled) {
  Level level = Lot({3, 3});
  AddCar(level, {0, 0}, 45);
  AddCar(level, {2, 2}, 0);  // would reach row 3
  AddCone(level, {1, 1});
  AddCar(level, {1, 1}, 90);  // on the cone
  std::vector<std::string> errors;
  EXPECT_FALSE(LotModel::FromLevel(level, errors).has_value());
  EXPECT_EQ(errors.size(), 3u);
}

// A plain breadth-first search over the same moves: slow but plainly right.
int ShortestByBreadth(const LotModel& model, const LotState& start) {
  std::map<LotState, int> seen{{start, 0}};
  std::deque<LotState> queue{start};
  while (!queue.empty()) {
    const LotState state = queue.front();
    queue.pop_front();
    if (LotModel::CarsLeft(state) == 0) return seen[state];
    for (const LotMove move : LotSolver::Moves(model, state)) {
      LotState next = state;
      model.Apply(next, move);
      if (seen.emplace(next, seen[state] + 1).second) queue.push_back(next);
    }
  }
  return -1;
}
int ShortestByBreadth(const LotModel& model) {
  return ShortestByBreadth(model, model.Start());
}

using LotSolverTest = LotFixture;

// Random crowded lots of 4 to 6 cells a side, checked against the breadth-first count.
TEST_F(LotSolverTest, FindsTheShortestWinOnRandomLotsAndProvesTheLostOnes) {
  std::mt19937 random(7);
  int lost = 0;
  for (int round = 0; round < 100; ++round) {
    const LotModel model = Model(RandomLot(random, 9, 3));
    const int expected = ShortestByBreadth(model);
    const SolveResult result = LotSolver::Solve(model);
    if (expected < 0) {
      ++lost;
      EXPECT_TRUE(result.unwinnable) << round;
      continue;
    }
    ASSERT_TRUE(result.solved) << round;
    EXPECT_EQ(static_cast<int>(result.moves.size()), expected) << round;
    LotState state = model.Start();
    int moves_leaving = 0;
    for (const LotMove move : result.moves) {
      const MoveOutcome outcome = model.Apply(state, move);
      ASSERT_NE(outcome, MoveOutcome::kBlocked) << round;
      moves_leaving += outcome == MoveOutcome::kLeft;
    }
    EXPECT_EQ(LotModel::CarsLeft(state), 0) << round;
    EXPECT_EQ(moves_leaving, LotModel::CarsLeft(model.Start())) << round;
  }
  EXPECT_GT(lost, 3) << "the sample must hold lots that cannot be won";
}

// Random lots with wide cars, barriers that open and close, and edges without a road.
// Along random lines through them the search's bit board must slide every car as the
// model does, and the search must still find the breadth-first optimum, or prove the lot
// lost.
TEST_F(LotSolverTest, WideCarsBarriersAndKerbsSlideAsTheModelSaysAndKeepTheOptimum) {
  const MovableObject& wide = database_.AddMovableObject({"wide", {2, 3}, "wide"});
  const Obstacle& barrier = database_.AddObstacle({"barrier", {1, 1}, "barrier"});
  const ObstacleMoves moves = [&](const ObstacleData& data) { return data.obstacle == &barrier; };
  std::mt19937 random(5);
  int won = 0;
  for (int round = 0; round < 120; ++round) {
    // Wide cars and barriers first, while there is room, then cars of the shipped sizes.
    Level level = Lot({5 + static_cast<int>(random() % 2), 5});
    const int angles[] = {0, 90, 180, 270};
    for (int tries = 0; tries < 60 && level.movableObjects.size() < 8; ++tries) {
      Level grown = level;
      const Vec2Int cell{static_cast<int>(random() % 6), static_cast<int>(random() % 5)};
      if (tries < 2) {
        grown.movableObjects.push_back({&wide, cell, angles[random() % 4]});
      } else if (tries < 4) {
        grown.obstacles.push_back({&barrier, cell, 0});
      } else {
        AddCar(grown, cell, angles[random() % 4], random() % 4 == 0);
      }
      std::vector<std::string> errors;
      if (LotModel::FromLevel(grown, errors, {}, kAllRoads, moves)) level = grown;
    }
    const unsigned roads = round % 3 == 0 ? (kTopRoad | kRightRoad) : kAllRoads;
    std::vector<std::string> errors;
    const std::optional<LotModel> model = LotModel::FromLevel(level, errors, {}, roads, moves);
    ASSERT_TRUE(model.has_value()) << round;

    LotBoard board(*model);
    LotState state = model->Start();
    for (int step = 0; step < 6; ++step) {
      board.Place(state.data());
      std::vector<std::int16_t> grid;
      model->Occupancy(state, grid);
      for (int c = 0; c < model->CarCount(); ++c) {
        const std::uint8_t at = state[static_cast<std::size_t>(c)];
        if (at == LotModel::kGone) continue;
        for (const int sense : {1, -1}) {
          std::uint8_t place = 0;
          const MoveOutcome expected = model->Slide(grid, state, {c, sense}, place);
          int board_place = 0;
          const MoveOutcome outcome = board.Slide(c, at, sense, board_place);
          ASSERT_EQ(outcome, expected) << round << " car " << c << " sense " << sense;
          if (outcome == MoveOutcome::kMoved) {
            EXPECT_EQ(board_place, place) << round;
          }
          EXPECT_EQ(board.Blocker(c, at, sense) == LotBoard::kLeaves,
                    expected == MoveOutcome::kLeft)
              << round;
        }
      }
      const std::vector<LotMove> next = LotSolver::Moves(*model, state);
      if (next.empty()) break;
      model->Apply(state, next[random() % next.size()]);
    }

    const int expected = ShortestByBreadth(*model);
    const SolveResult result = LotSolver::Solve(*model);
    if (expected < 0) {
      EXPECT_TRUE(result.unwinnable) << round;
      continue;
    }
    ++won;
    ASSERT_TRUE(result.solved) << round;
    EXPECT_EQ(static_cast<int>(result.moves.size()), expected) << round;
  }
  EXPECT_GT(won, 20) << "the sample must hold lots that can be won";
}

// The search lets a car that can leave and shares no lane with another go at once. Along
// random lines through random lots, from every state on them, the search with that rule
// and without it must both find the breadth-first optimum.
TEST_F(LotSolverTest, LettingALoneCarLeaveAtOnceKeepsTheOptimum) {
  std::mt19937 random(11);
  SolveOptions unreduced;
  unreduced.leaveFirst = false;
  int checked = 0;
  for (int round = 0; round < 150; ++round) {
    const LotModel model = Model(RandomLot(random, 8, 4));
    LotState state = model.Start();
    for (int step = 0; step < 3; ++step) {
      const int shortest = ShortestByBreadth(model, state);
      const SolveResult reduced = LotSolver::Solve(model, state);
      const SolveResult plain = LotSolver::Solve(model, state, unreduced);
      if (shortest < 0) {
        EXPECT_TRUE(reduced.unwinnable && plain.unwinnable) << round;
      } else {
        ++checked;
        EXPECT_EQ(static_cast<int>(reduced.moves.size()), shortest) << round;
        EXPECT_EQ(static_cast<int>(plain.moves.size()), shortest) << round;
      }
      const std::vector<LotMove> moves = LotSolver::Moves(model, state);
      if (moves.empty()) break;
      model.Apply(state, moves[random() % moves.size()]);
    }
  }
  EXPECT_GT(checked, 300) << "the sample must hold many won states";
}

// Autoplay asks again once the last car has gone: a lot with no cars is won as it stands.
TEST_F(LotSolverTest, ALotWithNoCarsIsWonWithNoSwipes) {
  Level level = Lot({4, 4});
  AddCone(level, {1, 1});
  const SolveResult result = LotSolver::Solve(Model(level));
  EXPECT_TRUE(result.solved);
  EXPECT_TRUE(result.moves.empty());
}

// Car 1 (row 3) waits for car 0 (column 3) to make room; car 0 can only shuffle up, since
// car 3 below it waits for car 2, which waits for car 1.
TEST_F(LotSolverTest, ShufflesACarAsideWhenNoCarCanLeaveOtherwise) {
  Level level = Lot({5, 7});
  for (const Vec2Int cone : {Vec2Int{3, 0}, Vec2Int{0, 3}, Vec2Int{1, 6}, Vec2Int{4, 4}})
    AddCone(level, cone);
  AddCar(level, {3, 2}, 0);
  AddCar(level, {2, 3}, 90);
  AddCar(level, {1, 4}, 0);
  AddCar(level, {3, 4}, 90);
  const LotModel model = Model(level);
  const SolveResult result = LotSolver::Solve(model);
  ASSERT_TRUE(result.solved);
  EXPECT_EQ(result.moves, (std::vector<LotMove>{{0, 1}, {1, 1}, {2, 1}, {3, -1}, {0, -1}}));
  EXPECT_EQ(ShortestByBreadth(model), 5);

  SolveOptions tiny;
  tiny.maxStates = 1;
  const SolveResult cut = LotSolver::Solve(model, tiny);
  EXPECT_FALSE(cut.solved || cut.unwinnable) << "out of room is neither won nor lost";
}

// The lot above, twice and three times over, each block in rows and columns of its own so
// that no car of one meets a car of another: each block needs its own shuffle, and the
// search must see that one shuffle cannot free the stuck cars of them all.
TEST_F(LotSolverTest, CountsAShuffleForEveryBlockThatNeedsOne) {
  for (const int blocks : {2, 3}) {
    Level level = Lot({5 * blocks, 7 * blocks});
    for (int b = 0; b < blocks; ++b) {
      const Vec2Int at{5 * b, 7 * b};
      for (const Vec2Int cone : {Vec2Int{3, 0}, Vec2Int{0, 3}, Vec2Int{1, 6}, Vec2Int{4, 4}})
        AddCone(level, at + cone);
      AddCar(level, at + Vec2Int{3, 2}, 0);
      AddCar(level, at + Vec2Int{2, 3}, 90);
      AddCar(level, at + Vec2Int{1, 4}, 0);
      AddCar(level, at + Vec2Int{3, 4}, 90);
    }
    const LotModel model = Model(level);
    const SolveResult result = LotSolver::Solve(model);
    ASSERT_TRUE(result.solved) << blocks;
    EXPECT_EQ(static_cast<int>(result.moves.size()), 5 * blocks) << blocks;
    LotState state = model.Start();
    for (const LotMove move : result.moves)
      ASSERT_NE(model.Apply(state, move), MoveOutcome::kBlocked) << blocks;
    EXPECT_EQ(LotModel::CarsLeft(state), 0) << blocks;
    if (blocks == 2) {
      EXPECT_EQ(ShortestByBreadth(model), 10);
    }
  }
}

}  // namespace
}  // namespace unpark
