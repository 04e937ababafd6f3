// The move count, the best and the stars of a win, played in the shipped scene.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "input/tutorial_controller.h"
#include "level/level_controller.h"
#include "level/level_database.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

constexpr int kLevel = 2;

class LevelProgressTest : public ::testing::Test {
 protected:
  // The game started anew on the same save, as after a restart.
  void Start() {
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
    for (int swipe = 0; game().LiveCarCount() > 0 && swipe < 100; ++swipe) {
      const std::vector<AutoplayMove> moves = planner.Moves(
          game().LevelSize(), game().PlannerCars(), game().BlockedCells(), game().MovingCells());
      if (moves.empty()) {
        game().RunFrame();
        continue;
      }
      SwipeCar(game(), moves.front().index, moves.front().worldDirection);
      for (int frame = 0; frame < 600 && !planner.Settled(game().PlannerCars()); ++frame)
        game().RunFrame();
    }
    RunSceneSeconds(game(), 6.0);
    ASSERT_EQ(game().LiveCarCount(), 0);
  }

  std::string Setting(const std::string& name) { return store_.GetString("settings_" + name); }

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
  store_.SetInt("BestMoves_" + std::to_string(kLevel), 1);
  store_.SetInt("BestStars_" + std::to_string(kLevel), 3);
  Start();
  PlayFromStartScreen(game());
  WinAlongTheSolversLine();
  EXPECT_GT(State()["moves"].get<int>(), 1);
  EXPECT_EQ(State()["best"], 1);
  Start();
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
  store_.SetString("settings_current_bonus_level_id", "1");
  store_.SetString("settings_total_coins_count_id", "50");
  store_.SetInt("BestMoves_2", 99);
  store_.SetInt("BestStars_2", 1);
  Start();
  RunSceneSeconds(game(), 2.0);
  ASSERT_TRUE(game().PressButton("levels"));
  game().RunFrame();
  const std::vector<std::string> buttons = game().ButtonNames();
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "level_3"), buttons.end());
  EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "level_1"), buttons.end())
      << "a level never won has no entry";
  ASSERT_TRUE(game().PressButton("level_3"));
  RunSceneSeconds(game(), 1.1);
  ASSERT_TRUE(game().InputEnabled());
  const std::optional<int> optimum = Optimum();
  ASSERT_TRUE(optimum.has_value());
  EXPECT_EQ(State()["databaseIndex"], 5) << "the sequence stays where it was";
  EXPECT_EQ(State()["levelLabel"], "LEVEL 3");
  WinAlongTheSolversLine();
  EXPECT_FALSE(GameController::WinStage());
  EXPECT_EQ(store_.GetInt("BestMoves_2"), *optimum);
  EXPECT_EQ(store_.GetInt("BestStars_2"), 3);
  EXPECT_EQ(Setting("current_level_id"), "5");
  EXPECT_EQ(Setting("actual_level_id"), "5");
  EXPECT_EQ(Setting("current_bonus_level_id"), "1");
  EXPECT_EQ(Setting("total_coins_count_id"), "50") << "a level played again pays nothing";

  // Back on the start screen, the sequence's own level behind it and the list over it.
  const Json back = State();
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
  EXPECT_TRUE(game().Back());
  EXPECT_EQ(LevelController::CurrentLevel(), GameController::LevelDatabase().GetLevel(5));
  EXPECT_EQ(game().LiveCarCount(), 0);
  EXPECT_EQ(State()["panels"], Json::array({"LevelSelectPanel"}));
  EXPECT_EQ(store_.GetInt("BestMoves_2"), 4);
}

}  // namespace
}  // namespace unpark
