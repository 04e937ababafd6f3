// The demo plays on from level to level the way a player would, bonus stages included.

#include "game/headless_demo.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "game/game_scene.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

class HeadlessDemoTest : public ::testing::Test {
 protected:
  // A player who has won every level before `level`, no bonus stage among them yet.
  void StartAt(int level) {
    store_.SetString("settings_current_level_id", std::to_string(level));
    store_.SetString("settings_actual_level_id", std::to_string(level));
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok());
  }
  GameScene& game() { return *build_.scene; }
  // The stage at level 10 unlocked the first menu entry and was finished as a bonus stage.
  void ExpectOneBonusStagePlayed() {
    EXPECT_EQ(store_.GetInt("Unlocked_Bonus_Levels"), 1);
    EXPECT_EQ(store_.GetString("settings_current_bonus_level_id"), "1");
  }
  nlohmann::json State() { return nlohmann::json::parse(game().StateJson()); }

  MemoryPreferenceStore store_;
  GameSceneBuild build_;
  LogCapture log_;
  std::ostringstream out_;
};

TEST_F(HeadlessDemoTest, ANewPlayersTwelveLevelsGoThroughTheFirstBonusStageFromItsMenu) {
  ASSERT_NO_FATAL_FAILURE(StartAt(0));
  ScriptRunner runner(game(), log_, out_);
  HeadlessDemo demo(game(), runner, out_);
  const HeadlessDemoResult result = demo.Run(12);
  ASSERT_TRUE(result.ok()) << result.error << "\n" << out_.str();
  EXPECT_EQ(result.levelsWon, 12) << out_.str();
  // Each level as the HUD names it: counted from 1, the bonus stage by its label.
  for (int level = 0; level < 12; ++level) {
    const std::string name = level == 10 ? "Bonus level" : "Level " + std::to_string(level + 1);
    EXPECT_NE(out_.str().find("\n" + name + ": won"), std::string::npos) << out_.str();
  }
  EXPECT_EQ(State().value("level", -1), 12) << State().dump();
  ExpectOneBonusStagePlayed();
}

// A script's autoplay after a win before a bonus stage picks the stage in its menu too.
TEST_F(HeadlessDemoTest, AutoplayGoesOnThroughTheBonusMenu) {
  ASSERT_NO_FATAL_FAILURE(StartAt(9));
  ScriptRunner runner(game(), log_, out_);
  // Past the reward's credit and the advert, the complete panel offers next.
  const ScriptParseResult script =
      ParseScript("press play\nautoplay\nwait 12\npress next\nautoplay\nstate\n");
  ASSERT_TRUE(script.ok());
  const ScriptOutcome outcome = runner.Run(script.commands);
  ASSERT_EQ(outcome.status, ScriptStatus::kFinished) << outcome.message << "\n" << out_.str();
  EXPECT_EQ(State().value("level", -1), 11) << State().dump();
  ExpectOneBonusStagePlayed();
}

}  // namespace
}  // namespace unpark
