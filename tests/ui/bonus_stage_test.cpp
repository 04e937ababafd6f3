#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "analytics/firebase_connection.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "ui/number_of_tries.h"
#include "ui/unlock_bonus_levels.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The shipped game, with a first bonus budget of 5 moves, saved at level number 9.
class BonusMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() /
           ("unpark_bonus_" + std::to_string(::getpid()) + "_" + std::to_string(stamp));
    fs::copy(UNPARK_DEFAULT_ASSETS, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "data" / "bonus_level_tries.json")
        << R"({"format": 1, "NumbrOfTries": [5, 6], "AfterWatching_RewardedVideo_GiveMoves": [10, 10]})";
    store_.SetString("settings_current_level_id", "9");
    store_.SetString("settings_actual_level_id", "3");
    Build();
  }
  void TearDown() override {
    build_.scene.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Build() {
    build_.scene.reset();
    build_ = GameScene::Build(dir_, store_);
    ASSERT_TRUE(build_.ok());
    runner_.emplace(*build_.scene, log_, out_);
    runner_->RunSeconds(2.0);
  }

  GameScene& game() { return *build_.scene; }
  Json State() { return Json::parse(game().StateJson()); }
  bool PanelOpen(const std::string& name) {
    const Json state = State();
    for (const auto& open : state["panels"]) {
      if (open.get<std::string>() == name) return true;
    }
    return false;
  }
  // The reward comes 3.2 s after a win, and the interstitial shown at 3 s holds the game.
  void WaitForTheReward() {
    runner_->RunSeconds(3.3);
    for (int frame = 0; frame < 60 * 30 && State().value("adShowing", false); ++frame)
      runner_->RunFrames(1);
    runner_->RunSeconds(0.3);
  }
  // A press on the first car and a release on the spot: no swipe, but a move spent.
  void PressACar() {
    const std::optional<Vec2> at = game().CarScreenPoint(0);
    ASSERT_TRUE(at.has_value());
    game().PointerDown(*at);
    game().PointerUp(*at);
    runner_->RunFrames(1);
  }

  fs::path dir_;
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
  LogCapture log_;
  std::ostringstream out_;
  std::optional<ScriptRunner> runner_;
};

TEST_F(BonusMenuTest, WinningLevelNineUnlocksAnEntryThatStartsTheStageOnItsBudget) {
  EXPECT_FALSE(game().PressButton("bonus_0")) << "locked before any bonus stage is reached";
  ASSERT_TRUE(game().PressButton("play"));
  ASSERT_TRUE(runner_->Autoplay().won);
  WaitForTheReward();
  ASSERT_TRUE(game().PressButton("next"));
  EXPECT_EQ(State()["level"], 10);
  EXPECT_TRUE(PanelOpen("UnlockBonusLevelPanel"));
  EXPECT_EQ(store_.GetInt("Unlocked_Bonus_Levels"), 1);
  EXPECT_EQ(game().LiveCarCount(), 0) << "no level starts by itself before a bonus stage";

  ASSERT_TRUE(game().PressButton("bonus_menu"));
  EXPECT_TRUE(PanelOpen("BonusButtonPanel"));
  EXPECT_FALSE(game().PressButton("bonus_1")) << "one entry per bonus stage reached";
  ASSERT_TRUE(game().PressButton("bonus_0"));
  EXPECT_FALSE(PanelOpen("BonusButtonPanel"));
  runner_->RunSeconds(1.2);
  EXPECT_EQ(State()["levelLabel"], "BONUS LEVEL");
  EXPECT_EQ(State()["triesLeft"], 5);
  EXPECT_EQ(NumberOfTries::Instance->TriesText(), "Tries 5");
  ASSERT_GT(game().LiveCarCount(), 0);

  // Five presses count down and raise the more-moves offer once; a sixth goes below 0.
  for (int press = 1; press <= 5; ++press) {
    PressACar();
    EXPECT_EQ(NumberOfTries::Instance->TriesText(), "Tries " + std::to_string(5 - press));
    EXPECT_EQ(PanelOpen("MoreMovesPanel"), press == 5);
  }
  runner_->RunSeconds(0.5);  // the stage fails once that last press has come to nothing
  EXPECT_EQ(log_.Count("Level Failed10"), 1);
  ASSERT_TRUE(game().PressButton("more_moves_close"));
  PressACar();
  EXPECT_EQ(NumberOfTries::Instance->TriesText(), "Tries -1");
  EXPECT_EQ(log_.Count("Level Failed10"), 1) << "sent once";

  // The unlocked entry stays unlocked in the next run.
  Build();
  EXPECT_EQ(build_.scene->scene().FindObjectOfType<UnlockBonusLevels>()->UnlockedLevels(), 1);
}

// The player closes the bonus menu, then opens it again from the main menu: the pick
// closes every menu above the field and that level is played, its budget in force.
TEST_F(BonusMenuTest, AnEntryPickedThroughTheMainMenuClosesItAndIsPlayed) {
  ASSERT_TRUE(game().PressButton("play"));
  ASSERT_TRUE(runner_->Autoplay().won);
  WaitForTheReward();
  ASSERT_TRUE(game().PressButton("next"));
  ASSERT_TRUE(game().PressButton("bonus_menu"));
  ASSERT_TRUE(game().PressButton("bonus_menu_close"));
  ASSERT_TRUE(PanelOpen("MainMenuPanel"));
  ASSERT_TRUE(game().PressButton("main_bonus_menu"));
  ASSERT_TRUE(game().PressButton("bonus_0"));
  EXPECT_FALSE(PanelOpen("MainMenuPanel"));
  EXPECT_FALSE(game().PressButton("menu_play")) << "no play button left to throw the pick away";
  runner_->RunSeconds(1.2);
  EXPECT_EQ(State()["panels"], Json::array()) << "the win panel has faded out too";
  EXPECT_EQ(LevelController::CurrentLevel(), game().assets().levelDatabase.GetLevel(33));
  EXPECT_EQ(State()["levelLabel"], "BONUS LEVEL");
  EXPECT_EQ(State()["triesLeft"], 5);
  EXPECT_TRUE(State()["inputEnabled"]);
  ASSERT_GT(game().LiveCarCount(), 0);
}

TEST_F(BonusMenuTest, TheMoreMovesOfferGrantsTenAndGoes) {
  store_.SetString("settings_current_level_id", "10");
  Build();
  ASSERT_TRUE(game().PressButton("play"));
  runner_->RunSeconds(1.2);
  for (int press = 0; press < 5; ++press) PressACar();
  ASSERT_TRUE(PanelOpen("MoreMovesPanel"));
  // The button offers the rewarded advert; the moves come once it has been watched.
  ASSERT_TRUE(game().PressButton("more_moves"));
  EXPECT_TRUE(State().value("adShowing", false));
  for (int frame = 0; frame < 60 * 10 && PanelOpen("MoreMovesPanel"); ++frame)
    runner_->RunFrames(1);
  EXPECT_FALSE(PanelOpen("MoreMovesPanel"));
  runner_->RunSeconds(0.15);
  EXPECT_EQ(NumberOfTries::Instance->TriesText(), "Tries 10");
}

}  // namespace
}  // namespace unpark
