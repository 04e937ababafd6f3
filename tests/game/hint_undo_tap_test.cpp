// The hint, undo and tap-to-move played on the shipped game, the way a finger does.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/grid.h"
#include "flow/game_controller.h"
#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "game_scene_play.h"
#include "input/car_guides.h"
#include "input/car_tap_select.h"
#include "input/tutorial_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "script_flow_fixture.h"
#include "ui/hint_controller.h"
#include "ui/move_history.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kSearch = 1'000'000;

class GuidesTest : public ScriptFlowTest {
 protected:
  // `level` alone at every level number (no tutorial), or the saved sequence when empty.
  void Build(const std::string& level) {
    runner_.reset();
    build_.scene.reset();
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs_, level);
    ASSERT_TRUE(build_.ok());
    runner_ = std::make_unique<ScriptRunner>(game(), runnerLog_, out_);
  }
  void BuildAndPlay(const std::string& level) {
    Build(level);
    PlayFromStartScreen(game());
  }

  Json State() { return Json::parse(game().StateJson()); }
  HintController& Hint() { return *HintController::Of(game().scene()); }
  MoveHistory& History() { return *MoveHistory::Of(game().scene()); }

  // The history sees a car park on the frame after it stopped.
  void Settle() {
    for (int frame = 0, still = 0; frame < 60 * 20; ++frame) {
      game().RunFrame();
      bool now = !car_guides::AnyCarUnderWay() && !History().Sliding() && !History().Pending();
      for (const MovableController* car : car_guides::LiveCars()) now = now && !car->IsFinishing();
      still = now ? still + 1 : 0;
      if (still >= 2) return;
    }
    FAIL() << "the lot never stood still";
  }

  int Optimum() {
    AutoplayPlanner planner;
    return planner
        .BestMove(game().LevelSize(), game().PlannerCars(), game().BlockedCells(),
                  game().MovingCells(), kSearch)
        .swipes;
  }

  // Every live car's position and heading, exactly.
  std::vector<std::pair<Vec3, Vec3>> Places() {
    std::vector<std::pair<Vec3, Vec3>> places;
    for (const MovableController* car : car_guides::LiveCars())
      places.emplace_back(car->Position(), car->Euler());
    return places;
  }

  std::vector<Vec2Int> Cells() {
    std::vector<Vec2Int> cells;
    for (const PlannerCar& car : game().PlannerCars()) cells.push_back(car.cell);
    return cells;
  }
};

Vec2Int WorldOf(SwipeDirection direction) {
  const Vec3 axis = car_guides::WorldAxis(direction);
  return {static_cast<int>(axis.x), static_cast<int>(axis.z)};
}

// Played hint after hint, each hint's move takes a swipe off the shortest win, and the
// level is won in exactly its optimum.
TEST_F(GuidesTest, EveryHintIsAShortestWinsFirstSwipe) {
  for (const std::string level : {"5", "8", "12"}) {
    SCOPED_TRACE("level " + level);
    BuildAndPlay(level);
    int optimum = Optimum();
    ASSERT_GT(optimum, 0);
    const int planned = optimum;
    int swipes = 0;
    while (game().LiveCarCount() > 0 && swipes <= planned) {
      ASSERT_TRUE(game().PressButton("hint"));
      game().RunFrame();
      const std::optional<HintAdvice> hint = Hint().Shown();
      ASSERT_TRUE(hint.has_value()) << "after " << swipes << " swipes";
      const Json shown = State()["hint"];
      EXPECT_EQ(shown["car"], hint->car);
      EXPECT_EQ(shown["dir"], std::string(car_guides::DirectionName(hint->direction)));
      SwipeCar(game(), hint->car, WorldOf(hint->direction));
      ++swipes;
      game().RunFrame();
      EXPECT_TRUE(State()["hint"].is_null()) << "the hint goes once the car moves";
      Settle();
      if (game().LiveCarCount() == 0) break;
      const int after = Optimum();
      EXPECT_EQ(after, optimum - 1) << "after " << swipes << " swipes";
      optimum = after;
    }
    EXPECT_EQ(game().LiveCarCount(), 0);
    EXPECT_EQ(swipes, planned);
  }
}

TEST_F(GuidesTest, APricedHintIsPaidWhenItAnswersAndNeverOnCredit) {
  BuildAndPlay("8");
  Hint().price = 5;
  GameController::SetTotal_CoinsCount(4);
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_FALSE(Hint().Shown().has_value());
  EXPECT_EQ(GameController::Total_CoinsCount(), 4);
  GameController::SetTotal_CoinsCount(12);
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_TRUE(Hint().Shown().has_value());
  EXPECT_EQ(GameController::Total_CoinsCount(), 7);
}

TEST_F(GuidesTest, AHintWaitsForTheLotToStandStillAndIsNotGivenDuringTheTutorial) {
  BuildAndPlay("8");
  SwipeCar(game(), 4, {0, 1});
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_TRUE(car_guides::AnyCarUnderWay());
  EXPECT_FALSE(Hint().Shown().has_value()) << "no hint for a lot still moving";
  EXPECT_TRUE(Hint().Pending());
  Settle();
  game().RunFrame();
  EXPECT_TRUE(Hint().Shown().has_value()) << "given once the car has stopped";

  // The saved sequence's first level runs its tutorial, whose pointer shows the move.
  Build("");
  PlayFromStartScreen(game());
  ASSERT_TRUE(TutorialController::Active());
  EXPECT_TRUE(game().PressButton("hint"));
  RunSceneSeconds(game(), 0.2);
  EXPECT_FALSE(Hint().Shown().has_value());
  EXPECT_FALSE(Hint().Pending());
}

// The verdict that no swipe wins from here offers the undo, which takes the move back.
TEST_F(GuidesTest, ALotThatCannotBeWonSaysSoAndItsUndoTakesTheMoveBack) {
  BuildAndPlay("8");
  const auto start = Places();
  SwipeCar(game(), 4, {0, 1});
  Settle();
  ASSERT_NE(Places(), start) << "the swipe parks car 4 a cell further up";
  Hint().planner = [](int) { return HintAdvice{HintAdvice::Kind::kNoWin}; };
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_FALSE(Hint().Shown().has_value());
  const Json panels = State()["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "NoWinPanel"), panels.end()) << panels;
  ASSERT_TRUE(game().PressButton("hint_undo"));
  Settle();
  EXPECT_EQ(Places(), start);
  EXPECT_TRUE(State()["panels"].empty());
}

// A car jammed between two cones: the lot solver has been through every position.
TEST_F(GuidesTest, TheSolversVerdictOnAJammedLotOpensTheNoWayOutPanel) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("unpark_jam_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"LevelIndex": 0, "size": [5, 5],
      "obstacles": [{"kind": "cone", "position": [0, 2], "angle": 0},
                    {"kind": "cone", "position": [3, 2], "angle": 0}],
      "movableObjects": [{"kind": "car_2", "position": [2, 2], "angle": 90},
                         {"kind": "car_2", "position": [4, 0], "angle": 0}]})";
  BuildAndPlay(file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_FALSE(Hint().Shown().has_value());
  const Json panels = State()["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "NoWinPanel"), panels.end()) << panels;
}

TEST(HintPlannerTest, TwoCarsJammedBetweenObstaclesCannotBeWon) {
  // Cars across a one-row lot, nose to nose, each against an obstacle.
  // A car turned 90 stands on its anchor column and the one to its left.
  const std::vector<PlannerCar> cars{{0, {1, 2}, {2, 0}, 90, false, true, Vec3(0.0f)},
                                     {1, {1, 2}, {4, 0}, 90, false, true, Vec3(0.0f)}};
  AutoplayPlanner planner;
  const AutoplayPlanner::Best jammed =
      planner.BestMove({6, 1}, cars, {{0, 0}, {5, 0}}, {}, kSearch);
  EXPECT_TRUE(jammed.unwinnable);
  EXPECT_FALSE(jammed.move.has_value());
  const AutoplayPlanner::Best open = planner.BestMove({6, 1}, cars, {{0, 0}}, {}, kSearch);
  ASSERT_TRUE(open.move.has_value());
  EXPECT_EQ(open.swipes, 2);
  EXPECT_EQ(open.move->index, 1) << "the car by the open edge leaves first";
  EXPECT_EQ(open.move->worldDirection, (Vec2Int{1, 0}));
}

// Two moves that park, taken back one after the other: every car stands exactly where it
// stood, and a car that left meanwhile stays gone without losing the move before it.
TEST_F(GuidesTest, UndoRestoresTheExactLotMoveByMove) {
  BuildAndPlay("8");
  const auto start = Places();
  SwipeCar(game(), 0, {1, 0});
  Settle();
  const auto afterFirst = Places();
  ASSERT_NE(afterFirst, start);
  SwipeCar(game(), 4, {0, 1});
  Settle();
  ASSERT_NE(Places(), afterFirst);
  EXPECT_EQ(History().Count(), 2);

  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  EXPECT_EQ(Places(), afterFirst);
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  EXPECT_EQ(Places(), start);
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  EXPECT_EQ(Places(), start) << "nothing left to take back";

  // A car that leaves is no move to take back; the parked move before it still is.
  SwipeCar(game(), 4, {0, 1});
  Settle();
  SwipeCar(game(), 3, {-1, 0});
  Settle();
  ASSERT_EQ(game().LiveCarCount(), 8) << "car 3 drives off to the left";
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  auto expected = start;
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(Places(), expected);
}

TEST_F(GuidesTest, UndoPressedWhileTheCarDrivesWaitsForItToPark) {
  BuildAndPlay("8");
  const auto start = Places();
  SwipeCar(game(), 4, {0, 1});
  ASSERT_TRUE(car_guides::AnyCarUnderWay());
  ASSERT_TRUE(game().PressButton("undo"));
  ASSERT_TRUE(game().PressButton("undo")) << "a second press while it waits changes nothing";
  EXPECT_TRUE(History().Pending());
  Settle();
  EXPECT_EQ(Places(), start);
  EXPECT_EQ(History().Count(), 0);

  // Pressed while the car drives off the lot, the undo is forgotten with the move.
  SwipeCar(game(), 0, {1, 0});
  Settle();
  const auto parked = Places();
  SwipeCar(game(), 3, {-1, 0});
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  auto expected = parked;
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(Places(), expected) << "the leaving car's undo takes back no earlier move";
  EXPECT_EQ(History().Count(), 1);
}

TEST_F(GuidesTest, AReplayStartsTheHistoryAfresh) {
  BuildAndPlay("8");
  const auto start = Places();
  SwipeCar(game(), 4, {0, 1});
  Settle();
  ASSERT_TRUE(game().PressButton("replay"));
  RunSceneSeconds(game(), 2.0);
  Settle();
  ASSERT_EQ(Places(), start) << "the cars bounced back in at their places";
  EXPECT_EQ(History().Count(), 0);
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  EXPECT_EQ(Places(), start);
}

TEST_F(GuidesTest, AtABonusStageUndoGivesTheMoveBack) {
  SaveAtLevel(prefs_, 10);
  prefs_.SetString("settings_actual_level_id", "8");
  Build("");
  PlayFromStartScreen(game());
  RunSceneSeconds(game(), 0.2);
  ASSERT_TRUE(State()["triesLeft"].is_number()) << State()["triesLeft"];
  const int budget = State()["triesLeft"];
  const auto start = Places();
  SwipeCar(game(), 0, {1, 0});
  Settle();
  EXPECT_EQ(State()["triesLeft"], budget - 1);
  ASSERT_TRUE(game().PressButton("undo"));
  Settle();
  EXPECT_EQ(State()["triesLeft"], budget);
  EXPECT_EQ(Places(), start);
  ASSERT_TRUE(game().PressButton("hint"));
  game().RunFrame();
  EXPECT_TRUE(Hint().Shown().has_value());
  EXPECT_EQ(State()["triesLeft"], budget) << "a hint costs no move";
}

// A restless player: swipes, tap-moves, undos and hints in quick succession, whatever is
// moving. Once the lot stands still every car is parked on the grid and no two overlap.
TEST_F(GuidesTest, FastMixedInputLeavesEveryCarParkedOnItsOwnCells) {
  for (const std::string level : {"12", "20", "29"}) {
    SCOPED_TRACE("level " + level);
    BuildAndPlay(level);
    std::mt19937 random(7);
    const char* directions[] = {"up", "down", "left", "right"};
    for (int step = 0; step < 150 && game().LiveCarCount() > 0; ++step) {
      const int car = static_cast<int>(random() % static_cast<unsigned>(game().LiveCarCount()));
      const std::string direction = directions[random() % 4];
      std::string line;
      switch (random() % 4) {
        case 0:
          line = "tap-move " + std::to_string(car) + " " + direction;
          break;
        case 1:
          line = "swipe " + std::to_string(car) + " " + direction;
          break;
        case 2:
          line = "press undo";
          break;
        default:
          line = "press hint";
      }
      const auto parsed = ParseScript(line + "\nframes " + std::to_string(random() % 8) + "\n");
      runner_->Run(parsed.commands);  // an arrow a car does not show is no fault here
      if (step % 25 != 24) continue;
      Settle();
      std::set<std::pair<int, int>> taken;
      const Vec2Int size = game().LevelSize();
      for (const PlannerCar& parked : game().PlannerCars()) {
        const Vec3 onGrid = PlaceOnGrid(parked.size, parked.cell, parked.angle, size.y).position;
        EXPECT_LT(glm::distance(onGrid, parked.position), 1e-3f) << "car " << parked.index;
        for (const Vec2Int cell : FootprintCells(parked.size, parked.cell, parked.angle, size.y))
          EXPECT_TRUE(taken.insert({cell.x, cell.y}).second)
              << "two cars on " << cell.x << "," << cell.y << " at step " << step;
      }
    }
  }
}

// Tap-to-move ends where the same swipe does, move after move.
TEST_F(GuidesTest, TapToMoveEndsWhereTheSameSwipeDoes) {
  const std::string moves = "0 right\n4 up\n8 up\n3 left\n";
  std::vector<std::vector<Vec2Int>> swiped;
  std::vector<std::vector<Vec2Int>> tapped;
  for (const bool tap : {false, true}) {
    BuildAndPlay("8");
    std::istringstream lines(moves);
    for (std::string line; std::getline(lines, line);) {
      Run((tap ? "tap-move " : "swipe ") + line + "\nwait 2.5\n");
      (tap ? tapped : swiped).push_back(Cells());
    }
  }
  EXPECT_EQ(tapped, swiped);
  EXPECT_NE(swiped.front(), swiped.back());
}

TEST_F(GuidesTest, ATapSelectsACarWithAnArrowAtEachEndAndATapAwayDropsIt) {
  BuildAndPlay("8");
  runner_->Tap(*game().CarScreenPoint(4));
  ASSERT_NE(CarTapSelect::Of(game().scene())->Selected(), nullptr);
  // Car 4 lies along the rows: only its up and down arrows can be pressed.
  EXPECT_FALSE(game().PressButton("move_left"));
  EXPECT_FALSE(game().PressButton("move_right"));
  runner_->Tap(*game().CarScreenPoint(3));
  EXPECT_FALSE(game().PressButton("move_up")) << "a tap on another car selects that one";
  runner_->Tap(*game().CarScreenPoint(4));
  runner_->Tap({5.0f, 5.0f});
  EXPECT_FALSE(game().PressButton("move_down")) << "a tap away from the cars drops it";
  EXPECT_EQ(Cells()[4], (Vec2Int{4, 3})) << "nothing moved";
}

// In the tutorial only the step's arrow moves its car, and tap-moves finish the level.
TEST_F(GuidesTest, TheTutorialIsPlayedThroughByTapMoves) {
  Build("");
  PlayFromStartScreen(game());
  ASSERT_TRUE(TutorialController::Active());
  for (int attempt = 0; attempt < 40 && game().LiveCarCount() > 0; ++attempt) {
    const int car = attempt % game().LiveCarCount();
    const char* direction = (attempt / game().LiveCarCount()) % 2 ? "down" : "up";
    if (car_guides::LiveCars()[static_cast<std::size_t>(car)]->Data().Angle() % 180 != 0)
      direction = (attempt / game().LiveCarCount()) % 2 ? "left" : "right";
    const auto parsed = ParseScript(std::string("tap-move ") + std::to_string(car) + " " +
                                    direction + "\nwait 2\n");
    runner_->Run(parsed.commands);  // a car the step does not name shows no arrow
  }
  EXPECT_EQ(game().LiveCarCount(), 0) << "the tutorial never locked";
  EXPECT_FALSE(TutorialController::Active());
}

}  // namespace
}  // namespace unpark
