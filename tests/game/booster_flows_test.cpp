// The boosters and the store played through the script runner, as a player's script would.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "flow/game_controller.h"
#include "game/script_flow_fixture.h"
#include "level/level_controller.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

// Each test starts from a freshly built game and drives it with script text. State carries over
// between Run calls within a test, so later scripts continue where earlier ones stopped.
class BoosterFlowTest : public ScriptFlowTest {
 protected:
  void SetUp() override { BuildGame(); }

  // The two tutorial levels won, the third in play. After each win the interstitial holds
  // the game for a few seconds before the next level can be asked for.
  void ReachLevelTwo() {
    Run("wait 2\npress play\nwait 2\nautoplay\nwait 10\npress next\nwait 2\nautoplay\nwait 10\n"
        "press next\nwait 3\n");
  }

  std::string TapOn(int car) {
    const std::optional<Vec2> at = game().CarScreenPoint(car);
    EXPECT_TRUE(at.has_value());
    // A car without a screen point fails the expectation above, and the fallback keeps the empty
    // optional from being read.
    const Vec2 point = at.value_or(Vec2(0.0f));
    return "tap " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
  }
};

TEST_F(BoosterFlowTest, TheRemoverAndTheHammerArePlayedByTheirButtons) {
  ReachLevelTwo();
  const int cars = game().LiveCarCount();
  // TapOn is evaluated while the script string is being built, before any of it runs. The tap
  // therefore goes to where car 0 stood beforehand, which works only if the car stays put until
  // then.
  Run("press remove_obstacles\nexpect 2nd 1\npress hammer\nexpect Check_BoolTrue\n" + TapOn(0) +
      "wait 0.6\nexpect Hammer Count After remobve 0\n");
  EXPECT_EQ(game().LiveCarCount(), cars - 1);
  // The first hammer brought the count to 0, so this press leads to the rewarded video instead.
  // After the ad and its wait, the hammer can be pressed again and takes a second car.
  Run("wait 5\npress hammer\nexpect Hammer Watch Rewarded Video Because Current Value is "
      "Negative\npress hammer_ad\nwait 6\npress hammer\n" +
      TapOn(0) + "wait 0.6\n");
  EXPECT_EQ(game().LiveCarCount(), cars - 2);
}

TEST_F(BoosterFlowTest, TheStoreSellsWhatTheBalanceAllows) {
  ReachLevelTwo();  // 20 coins
  Run("press store\npress store_gadgets\npress store_hammer\nexpect Hammer_Not Enough Coins\n"
      "press store_trails\npress store_trail_0\npress store_trail_3\nexpect Not Enough Coins_4\n"
      "press store_close\n");
  // The refused purchase must leave the counter at the one hammer the player already had.
  EXPECT_EQ(LevelController::instance->Hammer_Counter, 1);
}

TEST_F(BoosterFlowTest, TheButtonsShowTheCountsAndTheGaugeOnlyWhileTheObstaclesAreAway) {
  ReachLevelTwo();
  GameObject& ui = *game().scene().Find("UI");
  const auto at = [&](const char* path) { return FindByPath(ui, path); };
  // The text is read anew at each call, while the gauge and fill below are references kept across
  // several scripts, so those objects must outlive them.
  const auto text = [&](const char* path) { return at(path)->GetComponent<Text>()->text; };
  const char* kRemoverCount = "HUD/SafeArea/RemoveObstaclesButton/Count/Text";
  const char* kHammerCount = "HUD/SafeArea/HammerButton/Count/Text";
  const GameObject& gauge = *at("HUD/SafeArea/RemoveObstaclesButton/Gauge");
  const Image& fill = *at("HUD/SafeArea/RemoveObstaclesButton/Gauge/Fill")->GetComponent<Image>();
  EXPECT_EQ(text(kRemoverCount), "2");
  EXPECT_EQ(text(kHammerCount), "1");
  EXPECT_FALSE(gauge.activeInHierarchy());

  Run("press remove_obstacles\nwait 2.5\n");
  EXPECT_EQ(text(kRemoverCount), "1");
  EXPECT_TRUE(gauge.activeInHierarchy());
  // After 2.5 seconds the gauge stands at half, which fits a span of five seconds. The next wait
  // brings the total to 5.5 seconds, past its end, so the gauge is hidden again.
  EXPECT_NEAR(fill.fillAmount, 0.5f, 0.05f);
  Run("wait 3\n");
  EXPECT_FALSE(gauge.activeInHierarchy());

  Run("press store\npress store_gadgets\n");
  // The balance is set directly, without playing for coins. With 80 coins the hammer is sold and
  // its count goes from 1 to 2; one frame passes before the label is read.
  GameController::SetTotal_CoinsCount(80);
  Run("press store_hammer\nframes 1\n");
  EXPECT_EQ(text(kHammerCount), "2");
}

}  // namespace
}  // namespace unpark
