// The move count, the best and the stars of a win, played in the shipped scene.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "flow/game_controller.h"
#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "input/tutorial_controller.h"
#include "level/level_controller.h"
#include "level/level_database.h"
#include "level/movable_object.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"
#include "solver/level_analysis.h"
#include "solver/obstacle_templates.h"
#include "ui/daily_lot.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

// Counted from 0, as in the save's keys: BestMoves_2 belongs to the level the player sees as LEVEL
// 3.
constexpr int kLevel = 2;

// Plays the shipped scene on a save held in memory. `store_` is declared before `build_` and so
// outlives the scene built on it, and Start can replace the scene while the save stays. Tests seed
// the store first, then call Start, since the scene is built from what is saved.
class LevelProgressTest : public ::testing::Test {
 protected:
  // The game started anew on the same save, as after a restart.
  void Start() {
    // The old scene goes before the new one is built. Assigning the new build directly would have
    // both alive for a while, sharing static instances such as TutorialController's.
    build_ = {};
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok());
    TutorialController::instance->database = nullptr;
  }

  GameScene& game() { return *build_.scene; }
  Json State() { return Json::parse(game().StateJson()); }

  // A shortest win, one swipe at a time, each waiting for its car to settle.
  void WinAlongTheSolversLine() {
    AutoplayPlanner planner;
    // Plans afresh before each swipe and uses only the first move, since the lot has changed by
    // then. The limit of 100 passes ends the loop if the cars do not leave; the count of live cars
    // at the end then fails the test.
    for (int swipe = 0; game().LiveCarCount() > 0 && swipe < 100; ++swipe) {
      const std::vector<AutoplayMove> moves = planner.Moves(
          game().LevelSize(), game().PlannerCars(), game().BlockedCells(), game().MovingCells());
      // No move at the moment need not mean a lost level: one frame later the planner may have
      // one. Such a pass counts towards the 100 as well.
      if (moves.empty()) {
        game().RunFrame();
        continue;
      }
      SwipeCar(game(), moves.front().index, moves.front().worldDirection);
      // Waits at most 600 frames. Swiping before the car has settled would plan on cells that are
      // still changing.
      for (int frame = 0; frame < 600 && !planner.Settled(game().PlannerCars()); ++frame)
        game().RunFrame();
    }
    // Time for what follows the last car's leaving, so that callers find the win already counted
    // and saved.
    RunSceneSeconds(game(), 6.0);
    ASSERT_EQ(game().LiveCarCount(), 0);
  }

  std::string Setting(const std::string& name) { return store_.GetString("settings_" + name); }

  // Counts from the cars as they stand now, so it has to be asked before the first swipe to give
  // the whole level's shortest win. Empty when the planner finds none.
  std::optional<int> Optimum() {
    AutoplayPlanner planner;
    return planner.ShortestWin(game().LevelSize(), game().PlannerCars(), game().BlockedCells(),
                               game().MovingCells());
  }

  MemoryPreferenceStore store_;
  GameSceneBuild build_;
};

TEST_F(LevelProgressTest, AShortestWinEarnsThreeStarsAndABetterOneReplacesAWorseBest) {
  SaveAtLevel(store_, kLevel);
  // A best of 99 with one star is worse than the win to come, so both entries must be replaced.
  store_.SetInt("BestMoves_" + std::to_string(kLevel), 99);
  store_.SetInt("BestStars_" + std::to_string(kLevel), 1);
  Start();
  PlayFromStartScreen(game());
  const std::optional<int> optimum = Optimum();
  ASSERT_TRUE(optimum.has_value());
  EXPECT_EQ(State()["moves"], 0);
  EXPECT_EQ(State()["best"], 99);
  WinAlongTheSolversLine();
  ASSERT_TRUE(GameController::WinStage());
  const Json won = State();
  // Each swipe of the planner's line counts as one move, so the count must equal the optimum taken
  // before play.
  EXPECT_EQ(won["moves"], *optimum);
  EXPECT_EQ(won["best"], *optimum);
  EXPECT_EQ(won["stars"], 3);

  // After a restart the sequence has moved on; the next level has no best of its own.
  Start();
  EXPECT_EQ(store_.GetInt("BestMoves_" + std::to_string(kLevel)), *optimum);
  EXPECT_EQ(store_.GetInt("BestStars_" + std::to_string(kLevel)), 3);
  PlayFromStartScreen(game());
  EXPECT_EQ(State()["best"], nullptr);
  EXPECT_EQ(State()["stars"], nullptr);
}

TEST_F(LevelProgressTest, AWorseWinKeepsTheBestAndItsStarsThroughARestart) {
  SaveAtLevel(store_, kLevel);
  // No win here can beat a best of one move. The check that the count is above 1 makes sure the
  // win really was the worse one.
  store_.SetInt("BestMoves_" + std::to_string(kLevel), 1);
  store_.SetInt("BestStars_" + std::to_string(kLevel), 3);
  Start();
  PlayFromStartScreen(game());
  WinAlongTheSolversLine();
  EXPECT_GT(State()["moves"].get<int>(), 1);
  EXPECT_EQ(State()["best"], 1);
  Start();
  // The win moved the sequence on, so the save is set back to this level. The second Start is
  // needed because the scene already built would not take up the change.
  SaveAtLevel(store_, kLevel);
  Start();
  PlayFromStartScreen(game());
  EXPECT_EQ(State()["best"], 1);
  EXPECT_EQ(State()["stars"], 3);
}

TEST_F(LevelProgressTest, ACarThatDrivesOffCountsOneAndTheReplayCountsAgainFromNought) {
  SaveAtLevel(store_, kLevel);
  Start();
  PlayFromStartScreen(game());
  const std::vector<PlannerCar> before = game().PlannerCars();
  // A move from this list has a clear way out, so the swipe takes the car off the lot instead of
  // into another one.
  const std::vector<AutoplayMove> free =
      AutoplayPlanner::FreeMoves(game().LevelSize(), before, game().BlockedCells());
  ASSERT_FALSE(free.empty());
  SwipeCar(game(), free.front().index, free.front().worldDirection);
  RunSceneSeconds(game(), 3.0);
  EXPECT_EQ(State()["moves"], 1) << "a car that drove off counts one";
  ASSERT_TRUE(game().PressButton("replay"));
  RunSceneSeconds(game(), 3.0);
  EXPECT_EQ(State()["moves"], 0);
}

TEST_F(LevelProgressTest,
       AWonLevelPlayedAgainFromTheListLeavesTheSequenceAloneAndKeepsABetterBest) {
  SaveAtLevel(store_, 5);
  // The settings are kept as strings, the bests as numbers. Bonus level 1 and 50 coins are set so
  // that a change to either would show at the end.
  store_.SetString("settings_current_bonus_level_id", "1");
  store_.SetString("settings_total_coins_count_id", "50");
  store_.SetInt("BestMoves_2", 99);
  store_.SetInt("BestStars_2", 1);
  Start();
  RunSceneSeconds(game(), 2.0);
  ASSERT_TRUE(game().PressButton("levels"));
  game().RunFrame();
  const std::vector<std::string> buttons = game().ButtonNames();
  // Buttons count from 1: the best saved for index 2 gives `level_3`, while index 0 has no best
  // and so no `level_1`.
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "level_3"), buttons.end());
  EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "level_1"), buttons.end())
      << "a level never won has no entry";
  ASSERT_TRUE(game().PressButton("level_3"));
  RunSceneSeconds(game(), 1.1);
  ASSERT_TRUE(game().InputEnabled());
  const std::optional<int> optimum = Optimum();
  ASSERT_TRUE(optimum.has_value());
  // While LEVEL 3 is played, the sequence's index must stay 5; the label and the index speak of
  // different levels here.
  EXPECT_EQ(State()["databaseIndex"], 5) << "the sequence stays where it was";
  EXPECT_EQ(State()["levelLabel"], "LEVEL 3");
  WinAlongTheSolversLine();
  // Unlike a win in the sequence, this one has already left the win stage when the helper returns.
  EXPECT_FALSE(GameController::WinStage());
  EXPECT_EQ(store_.GetInt("BestMoves_2"), *optimum);
  EXPECT_EQ(store_.GetInt("BestStars_2"), 3);
  EXPECT_EQ(Setting("current_level_id"), "5");
  EXPECT_EQ(Setting("actual_level_id"), "5");
  EXPECT_EQ(Setting("current_bonus_level_id"), "1");
  EXPECT_EQ(Setting("total_coins_count_id"), "50") << "a level played again pays nothing";

  // Back on the start screen, the sequence's own level behind it and the list over it.
  const Json back = State();
  // Index 5 is the sequence's level again, shown as LEVEL 6. Closing the list and pressing play
  // must then start that level, not the one just played again.
  EXPECT_EQ(back["level"], 5);
  EXPECT_EQ(back["levelLabel"], "LEVEL 6");
  EXPECT_EQ(back["panels"], Json::array({"LevelSelectPanel"}));
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));
  ASSERT_TRUE(game().PressButton("levels_close"));
  ASSERT_TRUE(game().PressButton("play"));
  RunSceneSeconds(game(), 1.1);
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));
  EXPECT_EQ(State()["level"], 5);
}

TEST_F(LevelProgressTest, BackWhileAWonLevelIsPlayedAgainLeadsToTheStartScreenNotOutOfTheGame) {
  SaveAtLevel(store_, 5);
  store_.SetInt("BestMoves_2", 4);
  store_.SetInt("BestStars_2", 2);
  Start();
  RunSceneSeconds(game(), 2.0);
  ASSERT_TRUE(game().PressButton("levels"));
  ASSERT_TRUE(game().PressButton("level_3"));
  RunSceneSeconds(game(), 1.1);
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(2));
  // True means the game took the step itself and goes on running. The level is left unfinished, so
  // the best of 4 must stay as it was.
  EXPECT_TRUE(game().Back());
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));
  EXPECT_EQ(game().LiveCarCount(), 0);
  EXPECT_EQ(State()["panels"], Json::array({"LevelSelectPanel"}));
  EXPECT_EQ(store_.GetInt("BestMoves_2"), 4);
}

// The day's lot as the shipped scene's generator makes it.
std::vector<std::tuple<const MovableObject*, Vec2Int, int>> CarsOf(const Level& level) {
  // Two lots are equal when the same car objects stand in the same order, cells and angles. The
  // objects are compared by address, which fits here because all lots come from one scene's
  // generator.
  std::vector<std::tuple<const MovableObject*, Vec2Int, int>> cars;
  for (const MovableObjectData& car : level.movableObjects)
    cars.emplace_back(car.movableObject, car.position, car.angle);
  return cars;
}

TEST_F(LevelProgressTest, TheDailyLotIsTheSameForADayDiffersFromDayToDayAndCanBeWon) {
  Start();
  auto* daily = game().scene().FindObjectOfType<DailyLot>(true);
  ASSERT_NE(daily, nullptr);
  ASSERT_TRUE(daily->generate);
  std::vector<std::vector<std::tuple<const MovableObject*, Vec2Int, int>>> seen;
  // Dates as year, month and day in one number: two days in a row, the end of a year and a leap
  // day.
  for (const int date : {20270102, 20270103, 20261231, 20280229}) {
    SCOPED_TRACE(date);
    const std::optional<Level> lot = daily->generate(*daily, static_cast<unsigned>(date));
    ASSERT_TRUE(lot.has_value());
    const std::optional<Level> again = daily->generate(*daily, static_cast<unsigned>(date));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(CarsOf(*lot), CarsOf(*again));
    EXPECT_EQ(lot->size, daily->size);
    EXPECT_EQ(lot->MovableObjectsCount(), daily->cars);
    const LevelAnalysis analysis = AnalyseLevel(*lot, ObstacleTemplates{}, {}, false);
    ASSERT_TRUE(analysis.ok());
    EXPECT_TRUE(analysis.solve.solved) << "the day's lot can be won";
    // Compares with each earlier date, so all four lots must differ from one another, not only
    // from the day before.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), CarsOf(*lot)), seen.end())
        << "another day has another lot";
    seen.push_back(CarsOf(*lot));
  }
}

TEST_F(LevelProgressTest, TheDailyLotKeepsItsOwnBestThroughARestartAndLeavesTheSequenceAlone) {
  SaveAtLevel(store_, 5);
  store_.SetString("settings_total_coins_count_id", "50");
  Start();
  game().SetDailyDate(20270102);
  // Pressed while the start screen still comes in, over the sequence's level being laid
  // out, it does nothing.
  ASSERT_TRUE(game().PressButton("daily"));
  game().RunFrame();
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));
  RunSceneSeconds(game(), 2.0);
  ASSERT_TRUE(game().PressButton("daily"));
  RunSceneSeconds(game(), 1.1);
  ASSERT_TRUE(game().InputEnabled());
  EXPECT_EQ(State()["levelLabel"], "DAILY");
  EXPECT_EQ(State()["databaseIndex"], 5) << "the sequence stays where it was";
  EXPECT_EQ(State()["best"], nullptr);
  const std::optional<int> optimum = Optimum();
  ASSERT_TRUE(optimum.has_value());
  WinAlongTheSolversLine();
  EXPECT_EQ(store_.GetInt("DailyBest_20270102"), *optimum);
  EXPECT_EQ(store_.GetInt("DailyStars_20270102"), 3);
  // Level 5 lies behind the daily lot in the sequence, so a win stored under the wrong key would
  // turn up here.
  EXPECT_FALSE(store_.HasKey("BestMoves_5")) << "the sequence's level keeps no best of it";
  EXPECT_EQ(Setting("current_level_id"), "5");
  EXPECT_EQ(Setting("total_coins_count_id"), "50") << "the daily lot pays nothing";
  EXPECT_EQ(State()["level"], 5);
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));

  // After a restart the button shows the day's stars, and the lot its best.
  Start();
  // The date is set on the scene, not in the save, so the new scene has to be given it again
  // before its button can show that day's stars.
  game().SetDailyDate(20270102);
  RunSceneSeconds(game(), 2.0);
  auto* daily = game().scene().FindObjectOfType<DailyLot>(true);
  ASSERT_NE(daily->bestText, nullptr);
  EXPECT_EQ(daily->bestText->text, "\u2605\u2605\u2605");
  ASSERT_TRUE(game().PressButton("daily"));
  RunSceneSeconds(game(), 1.1);
  EXPECT_EQ(State()["best"], *optimum);
  EXPECT_EQ(State()["stars"], 3);

  // Another day has no best yet.
  EXPECT_TRUE(game().Back());
  game().SetDailyDate(20270103);
  // The button's text follows the new date only once a frame has run.
  game().RunFrame();
  EXPECT_EQ(daily->bestText->text, "");
}

}  // namespace
}  // namespace unpark
