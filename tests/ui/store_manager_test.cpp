/*
 * Plays the shipped store through its buttons and checks what a purchase does to the coins, the
 * boosters, the chosen trail and the look of the page. Launch builds the game over a preference
 * store that belongs to the fixture, so a second Launch in a test acts as a restart and shows what
 * was saved. Coins and the trail are read and set through GameController, the booster counts
 * through the current LevelController. Open has to come before an item is pressed, because a
 * closed store refuses the press.
 */
#include "ui/store_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

// The shipped store (remover 50, hammer 80, trails 0, 100, 150, 200, 300, 500) over a
// store of progress that outlives a relaunch.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch(); }

  void Launch() {
    // The old scene goes first; assigning the new build directly would make it while the old one
    // still stood. store_ pointed into the old scene and is looked up again.
    build_ = GameSceneBuild{};
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs_);
    ASSERT_TRUE(build_.ok());
    store_ = build_.scene->scene().FindObjectOfType<Store_Manager>(true);
    ASSERT_NE(store_, nullptr);
  }

  // A failed ASSERT leaves only this helper; the test that called it runs on.
  void Press(const char* button) { ASSERT_TRUE(build_.scene->PressButton(button)) << button; }

  void Open(bool gadgets) {
    Press("store");
    if (gadgets) Press("store_gadgets");
  }

  // Read afresh on each call, because a Launch replaces the scene and its level controller.
  LevelController& level() { return *LevelController::instance; }

  // Declared before build_ so that it is destroyed after it: the scene was built on this store.
  MemoryPreferenceStore prefs_;
  GameSceneBuild build_;
  Store_Manager* store_ = nullptr;
};

// gained is 1 for a purchase and 0 for a refusal; the test derives the counts, the hammer mode and
// the message from it.
struct BoosterCase {
  const char* button;
  int balance;
  int balanceAfter;
  const char* line;  // the debug line the purchase writes
  int gained;
};

class BoosterPurchaseTest : public StoreTest, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(BoosterPurchaseTest, ChargesThePriceOrSaysTheBalanceIsShort) {
  const BoosterCase& c = GetParam();
  GameController::SetTotal_CoinsCount(c.balance);
  // The counts a new game starts with are not assumed; the purchase is checked as a difference
  // from them.
  const int hurdles = level().Hurdle_Counter;
  const int hammers = level().Hammer_Counter;
  const bool hammer = std::string(c.button) == "store_hammer";
  // Turned on beforehand, so that a hammer purchase has something to turn off.
  level().isHammer_Flag = true;
  LogCapture log;
  Open(true);
  Press(c.button);
  EXPECT_EQ(GameController::Total_CoinsCount(), c.balanceAfter);
  EXPECT_TRUE(log.Contains(c.line)) << c.line;
  // The remover is counted in Hurdle_Counter. The booster not bought must keep its count.
  EXPECT_EQ(level().Hurdle_Counter, hurdles + (hammer ? 0 : c.gained));
  EXPECT_EQ(level().Hammer_Counter, hammers + (hammer ? c.gained : 0));
  // A hammer bought leaves hammer mode; a failed purchase changes nothing.
  EXPECT_EQ(level().isHammer_Flag, !(hammer && c.gained == 1));
  // Too few coins are told to the player too, for a moment.
  ASSERT_NE(store_->Not_Enough_Coins, nullptr);
  // The message appears exactly on a refusal and has to be gone 2 s later.
  EXPECT_EQ(store_->Not_Enough_Coins->activeInHierarchy(), c.gained == 0);
  build_.scene->scene().RunSeconds(2.0);
  EXPECT_FALSE(store_->Not_Enough_Coins->activeInHierarchy());

  Launch();  // bought boosters survive a restart
  EXPECT_EQ(level().Hurdle_Counter, hurdles + (hammer ? 0 : c.gained));
  EXPECT_EQ(level().Hammer_Counter, hammers + (hammer ? c.gained : 0));
  EXPECT_EQ(GameController::Total_CoinsCount(), c.balanceAfter);
}

// Both edges of a price: 80 coins are just enough for the hammer at 80 and leave 0, while 49 is
// one short for the remover at 50. 120 less 50 leaves 70.
INSTANTIATE_TEST_SUITE_P(
    Prices, BoosterPurchaseTest,
    ::testing::Values(BoosterCase{"store_hammer", 80, 0, "Save_0010", 1},
                      BoosterCase{"store_hammer", 10, 10, "Hammer_Not Enough Coins", 0},
                      BoosterCase{"store_remover", 120, 70, "Save70", 1},
                      BoosterCase{"store_remover", 49, 49, "Particle_Not Enough Coins", 0}));

TEST_F(StoreTest, ATrailIsPaidForOnceAndStaysOwnedAfterARestart) {
  GameController::SetTotal_CoinsCount(500);
  Open(false);
  Press("store_trail_3");
  EXPECT_EQ(GameController::Total_CoinsCount(), 300);
  EXPECT_EQ(GameController::Particle_Pref_Id(), 3);
  // Child 0 of the button holds the price text; it and child 1 are hidden once the trail is owned.
  Transform& tag = store_->Child_Deactivate[3]->transform();
  EXPECT_FALSE(tag.GetChild(0).gameObject().activeSelf());
  EXPECT_FALSE(tag.GetChild(1).gameObject().activeSelf());

  Press("store_trail_1");
  EXPECT_EQ(GameController::Total_CoinsCount(), 200);
  Press("store_trail_3");  // owned: selected again, for nothing
  EXPECT_EQ(GameController::Total_CoinsCount(), 200);
  EXPECT_EQ(GameController::Particle_Pref_Id(), 3);

  Launch();
  Open(false);
  EXPECT_FALSE(store_->Child_Deactivate[3]->transform().GetChild(0).gameObject().activeSelf());
  // Trail 1 was bought before the restart, so choosing it again must leave the 200 coins alone.
  Press("store_trail_1");
  EXPECT_EQ(GameController::Total_CoinsCount(), 200);
  EXPECT_EQ(GameController::Particle_Pref_Id(), 1);

  LogCapture log;
  // The log line counts trails from one, so index 5 reads 6.
  Press("store_trail_5");  // 500 on a balance of 200
  EXPECT_TRUE(log.Contains("Not Enough Coins_6"));
  EXPECT_EQ(GameController::Particle_Pref_Id(), 1);
  EXPECT_TRUE(store_->Child_Deactivate[5]->transform().GetChild(0).gameObject().activeSelf());
}

TEST_F(StoreTest, TheFirstTrailIsFreeAndIndexesOutsideTheSixDoNothing) {
  GameController::SetTotal_CoinsCount(40);
  // Trail 2 is selected first, so that the move to 0 can be seen.
  GameController::SetParticle_Pref_Id(2);
  Open(false);
  Press("store_trail_0");
  EXPECT_EQ(GameController::Total_CoinsCount(), 40);
  EXPECT_EQ(GameController::Particle_Pref_Id(), 0);
  // Just past either end of the range 0 to 5; the handler is called directly, without a button.
  for (int index : {6, -1}) {
    store_->OnClick_BuyCoin_Store_Particle(index);
    EXPECT_EQ(GameController::Total_CoinsCount(), 40);
    EXPECT_EQ(GameController::Particle_Pref_Id(), 0);
  }
}

TEST_F(StoreTest, TheTabsShowOnePageAtATime) {
  EXPECT_FALSE(store_->Store_Panel->activeSelf());
  Open(true);
  EXPECT_TRUE(store_->Gadget_Panel->activeSelf());
  EXPECT_FALSE(store_->Particle_Panel->activeSelf());
  Press("store_trails");
  EXPECT_TRUE(store_->Particle_Panel->activeSelf());
  EXPECT_FALSE(store_->Gadget_Panel->activeSelf());
  Press("store_close");
  EXPECT_FALSE(store_->Store_Panel->activeSelf());
  EXPECT_FALSE(build_.scene->PressButton("store_hammer")) << "the store is closed";
}

// While the store is open, what the balance cannot pay for is greyed, icon and price
// alike, and an owned trail never is; a greyed item can still be pressed.
TEST_F(StoreTest, WhatTheBalanceCannotPayForIsGreyed) {
  const auto image = [](Button* button) { return button->gameObject().GetComponent<Image>(); };
  const auto price_text = [](Button* button) {
    return button->transform().GetChild(0).gameObject().GetComponent<Text>();
  };
  // Remover, hammer, then trails 1 to 5, so trail k sits at index k + 1. Trail 0 costs nothing and
  // is left out.
  std::vector<Button*> items{store_->Hurdle_Buy_Button, store_->Hammer_Buy_Button};
  items.insert(items.end(), store_->Child_Deactivate.begin() + 1, store_->Child_Deactivate.end());
  // Taken before the store is opened, as the look of an item that is not greyed.
  std::vector<Color> looks;
  for (Button* item : items) {
    ASSERT_NE(item, nullptr);
    looks.push_back(image(item)->color);
  }
  // greyed must hold one entry for each of the seven items. Colour and alpha are both compared, so
  // a greyed item has to be fainter, not merely different.
  const auto expect_greyed = [&](std::vector<bool> greyed, const char* when) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(image(items[i])->color != looks[i], greyed[i]) << when << ": item " << i;
      EXPECT_EQ(image(items[i])->color.a < looks[i].a, greyed[i]) << when << ": item " << i;
    }
  };
  GameController::SetTotal_CoinsCount(120);
  Open(false);
  // Remover 50, hammer 80, trails 100, 150, 200, 300, 500.
  expect_greyed({false, false, false, true, true, true, true}, "120 coins");
  EXPECT_LT(price_text(items[3])->color.a, 1.0f) << "the price fades with its item";
  Press("store_trail_1");
  // 120 less 100 leaves 20, too little for everything here but trail 1, now owned. The frame lets
  // the greying catch up.
  build_.scene->scene().RunFrames(1);
  expect_greyed({true, true, false, true, true, true, true}, "20 coins, trail 1 owned");
  Press("store_trail_2");  // greyed, yet pressed: the player hears why nothing happened
  EXPECT_TRUE(store_->Not_Enough_Coins->activeInHierarchy());
  GameController::SetTotal_CoinsCount(1000);
  build_.scene->scene().RunFrames(1);
  expect_greyed({false, false, false, false, false, false, false}, "1000 coins");
}

TEST_F(StoreTest, TheStoreShowsItsPricesTheBalanceAndTheSelectedTrail) {
  GameController::SetTotal_CoinsCount(260);
  Open(false);
  const auto price = [&](int k) {
    const Transform& tag = store_->Child_Deactivate[static_cast<std::size_t>(k)]->transform();
    return tag.GetChild(0).gameObject().GetComponent<Text>()->text;
  };
  const std::string prices[] = {"FREE", "100", "150", "200", "300", "500"};
  for (int k = 0; k < Store_Manager::kTrailCount; ++k) EXPECT_EQ(price(k), prices[k]) << k;
  EXPECT_EQ(store_->Hurdle_Price_Text->text, "50");
  EXPECT_EQ(store_->Hammer_Price_Text->text, "80");
  EXPECT_EQ(store_->Balance_Text->text, "260");
  // Gives the index of the marked trail, or -1 with none, and fails the test when two are marked.
  const auto selected = [&] {
    int shown = -1;
    for (std::size_t k = 0; k < store_->Selected_Marks.size(); ++k) {
      if (!store_->Selected_Marks[k]->activeSelf()) continue;
      EXPECT_EQ(shown, -1) << "two trails are marked";
      shown = static_cast<int>(k);
    }
    return shown;
  };
  EXPECT_EQ(selected(), 0);

  Press("store_trail_2");
  // 260 less 150; the test runs no frame between the purchase and this reading.
  EXPECT_EQ(store_->Balance_Text->text, "110");
  EXPECT_EQ(selected(), 2);
  // Coins that come while the store is open show on the next frame.
  GameController::SetTotal_CoinsCount(300);
  build_.scene->scene().RunFrames(1);
  EXPECT_EQ(store_->Balance_Text->text, "300");
  Press("store_trail_0");
  EXPECT_EQ(selected(), 0);
}

}  // namespace
}  // namespace unpark
