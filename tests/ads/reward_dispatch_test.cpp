// The rewards of the dispatch in the game's own flow: a skip and a coin bonus.

#include <gtest/gtest.h>

#include "ads/mediation_manager.h"
#include "flow/flow_scene_fixture.h"
#include "platform/log/debug_log.h"

namespace unpark {
namespace {

using GC = GameController;

// Raises the flags by hand and calls the dispatch itself, so no ad runs. What is tested is the
// effect on the level and the coins once a scene of the game has started.
class RewardDispatchTest : public flow_test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    BuildScene();
    StartScene();
  }
};

TEST_F(RewardDispatchTest, AnEarnedSkipSkipsTheLevelInPlayOnce) {
  PlayLevel(4);
  LogCapture log;
  ads_->isSkip_Level = true;
  ads_->AllRewardedAds_Success();
  EXPECT_EQ(GC::CurrentLevelId(), 5);
  EXPECT_FALSE(ads_->isSkip_Level);
  EXPECT_EQ(log.Count("Skip_Level"), 1);
  // The first call lowered the flag, so this one finds nothing to grant; a flag still up would
  // move the level to 6.
  ads_->AllRewardedAds_Success();
  EXPECT_EQ(GC::CurrentLevelId(), 5) << "granted once";
}

TEST_F(RewardDispatchTest, ASkipOverTheWinScreenOnlyLowersItsFlag) {
  PlayLevel(4);
  WinLevel();
  // The win has already moved the saved level from 4 to 5, so a skip now would jump to 6.
  ASSERT_EQ(GC::CurrentLevelId(), 5);
  LogCapture log;
  ads_->isSkip_Level = true;
  ads_->isAddFree_Coins = true;
  // Read after the win, so the coins of the win itself do not count towards the rise checked
  // below.
  const int coins = GC::Total_CoinsCount();
  ads_->AllRewardedAds_Success();
  EXPECT_EQ(GC::CurrentLevelId(), 5) << "no level skipped that was never played";
  EXPECT_TRUE(GC::WinStage()) << "the win screen stays";
  EXPECT_FALSE(ads_->isSkip_Level);
  EXPECT_EQ(log.Count("Skip_Level"), 1);
  EXPECT_EQ(log.Count("More_Coins"), 1);
  EXPECT_GT(GC::Total_CoinsCount(), coins) << "the coin bonus";
}

}  // namespace
}  // namespace unpark
