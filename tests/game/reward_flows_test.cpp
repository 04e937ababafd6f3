// The coin bonus of the win screen played through the script runner in the shipped scene,
// with the simulated network's rewarded advert, pressed on as fast as a finger can.

#include <gtest/gtest.h>

#include <string>

#include "ads/mediation_manager.h"
#include "flow/game_controller.h"
#include "game/script_flow_fixture.h"

namespace unpark {
namespace {

struct PressOnCase {
  const char* name;
  const char* button;  // on the complete panel
};

class CoinBonusFlowTest : public ScriptFlowTest, public ::testing::WithParamInterface<PressOnCase> {
 protected:
  void SetUp() override {
    // Past the tutorials, which hide the skip and keep their own pace.
    prefs_.SetString("settings_current_level_id", "2");
    prefs_.SetString("settings_actual_level_id", "2");
    BuildGame();
  }
};

TEST_P(CoinBonusFlowTest, PressingOnInTheFrameTheAdvertClosesKeepsTheBonus) {
  // The win, its interstitial, and the complete panel up.
  Run("wait 2\npress play\nwait 2\nautoplay\nwait 10\n");
  EXPECT_FALSE(game().PressButton("win_coins_bonus")) << "under the complete panel, never shown";
  const int reward = GameController::LastWin()->reward;
  ASSERT_EQ(GameController::Total_CoinsCount(), reward);

  Run("press coins_bonus\nframes 2\n");
  ASSERT_TRUE(MediationManager::instance->IsFullScreenAdShowing());
  for (int frame = 0; frame < 600 && MediationManager::instance->IsFullScreenAdShowing(); ++frame) {
    game().RunFrame();
  }
  ASSERT_FALSE(log_.Contains("More_Coins")) << "pressed before the reward is handed over";
  ASSERT_TRUE(game().PressButton(GetParam().button));
  Run("wait 1\n");
  EXPECT_EQ(log_.Count("More_Coins"), 1);
  EXPECT_EQ(GameController::Total_CoinsCount(), 2 * reward);
}

INSTANTIATE_TEST_SUITE_P(Buttons, CoinBonusFlowTest,
                         ::testing::Values(PressOnCase{"Next", "next"},
                                           PressOnCase{"Replay", "restart"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace unpark
