/*
 * Checks the win and start panels on the playing field: their layout for a level size, how they
 * fade, scale and pulse, and when the level-end buttons and touch input come. Layout tests hand a
 * panel a bare level, while the coin and button tests win a real level through the flow fixture
 * and then drive the end screens. Time moves on when a test runs the scene, so a check belongs to
 * a moment counted from the last Show or win. Whether touch input is open is state shared with the
 * rest of the flow, so it is checked beside what is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/flow_scene_fixture.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

using GC = GameController;

Level LevelOfSize(int width, int height) {
  Level level;
  level.size = {width, height};
  return level;
}

// Dereferences the lookup without a check, so the part must sit on an object that has a
// RectTransform.
RectTransform& RectOf(const Component* part) {
  return *part->gameObject().GetComponent<RectTransform>();
}

// The order in SetUp matters: the base opens the preference store that BuildScene hands to the
// scene, and the scene must be built before it can start.
class PanelsTest : public flow_test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    BuildScene();
    StartScene();
  }
  EnvironmentWinPanel& win() { return *field_->EnvironmentWinPanel(); }
  EnvironmentStartPanel& start() { return *field_->EnvironmentStartPanel(); }
  // A field whose win panel is the way on: no complete panel comes over it.
  void WithoutCompletePanel() { screens_->Complete_Panel = nullptr; }
};

TEST_F(PanelsTest, TheWinPanelOfASixByTenLevelHasTheExactLayout) {
  const Level level = LevelOfSize(6, 10);
  win().Show(level);
  struct Row {
    const char* name;
    const Component* part;
    Vec2 size;
    Vec2 position;
    int font;  // 0: not a text
  };
  const Row rows[] = {
      {"perfectText", win().perfectText, {600, 120}, {0, -60}, 75},
      {"coinImage", win().coinImage, {72, 72}, {-60, -240}, 0},
      {"coinsText", win().coinsText, {180, 84}, {84, -240}, 52},
      {"bonus button", win().getX3Button, {300, 120}, {0, 120}, 0},
      {"videoImage", win().videoImage, {96, 96}, {-78, 0}, 0},
      // 60 × 0.32 × 2.5 in single precision is just below 48.
      {"getX3ButtonText", win().getX3ButtonText, {210, 150}, {78, 0}, 47},
      {"noThanksText", win().noThanksText, {600, 66}, {0, 32.638889f}, 47},
  };
  // A cell is 100 canvas units, so 6 by 10 cells give 600 by 1000.
  EXPECT_EQ(win().winCanvasRect->sizeDelta, Vec2(600, 1000));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(RectOf(row.part).sizeDelta.x, row.size.x, 1e-3f);
    EXPECT_NEAR(RectOf(row.part).sizeDelta.y, row.size.y, 1e-3f);
    EXPECT_NEAR(RectOf(row.part).anchoredPosition().x, row.position.x, 1e-3f);
    EXPECT_NEAR(RectOf(row.part).anchoredPosition().y, row.position.y, 1e-3f);
    // The cast to Text is valid only for the rows with a font size; zero keeps the images and the
    // button out of it.
    if (row.font) {
      EXPECT_EQ(static_cast<const Text*>(row.part)->fontSize, row.font);
    }
  }
  EXPECT_EQ(win().buttonCollider->size().x, 300.0f);
  EXPECT_EQ(win().buttonCollider->size().y, 120.0f);
  EXPECT_EQ(win().buttonCollider->center(), Vec3(0, 60, 0));
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf()) << "the buttons wait for the coins";
  EXPECT_EQ(win().coinsText->text, "");
}

TEST_F(PanelsTest, TheWinPanelComesInFadingAndScaling) {
  win().Show(LevelOfSize(6, 10));
  EXPECT_TRUE(win().IsShown());
  EXPECT_EQ(win().perfectText->transform().localScale(), Vec3(0.0f));
  scene_->RunSeconds(0.25);
  EXPECT_NEAR(win().winCanvasGroup->alpha(), 0.5f, 0.02f) << "linear over 0.5 s";
  EXPECT_EQ(win().coinImage->transform().localScale(), Vec3(0.0f)) << "the icon waits 0.3 s";
  scene_->RunSeconds(1.1);
  EXPECT_EQ(win().winCanvasGroup->alpha(), 1.0f);
  EXPECT_EQ(win().perfectText->transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(win().coinImage->transform().localScale(), Vec3(1.0f));
  win().HideWinCanvas();
  scene_->RunSeconds(0.55);
  EXPECT_FALSE(win().IsShown());
}

TEST_F(PanelsTest, TheStartPanelOfASevenByFiveLevelSizesFromItsShorterSide) {
  // Set away from 1 first, so the next check shows that Init itself makes the panel opaque.
  start().startCanvasGroup->SetAlpha(0.3f);
  start().Init(LevelOfSize(7, 5));
  EXPECT_EQ(start().startCanvasGroup->alpha(), 1.0f);
  EXPECT_EQ(start().startCanvasRect->sizeDelta, Vec2(700, 500));
  // The shorter side is 5 cells, or 500 units: the title is that wide and half as high, the text
  // that wide and a fifth as high.
  EXPECT_EQ(RectOf(start().titleImage).sizeDelta, Vec2(500, 250));
  EXPECT_EQ(RectOf(start().tapToPlayText).sizeDelta, Vec2(500, 100));
  EXPECT_EQ(start().tapToPlayText->fontSize, 63);
}

TEST_F(PanelsTest, AnAnchoredPanelStandsOverTheMiddleOfEveryLotAndAnUnanchoredOneStays) {
  const Vec3 authored = win().winCanvas->transform().localPosition();
  // The anchor is not set yet, so this first Show must leave the canvas where the scene put it.
  win().Show(LevelOfSize(6, 10));
  EXPECT_EQ(win().winCanvas->transform().localPosition(), authored);
  win().lotAnchor = Vec3(0.5f, 0.1f, 0.5f);
  start().lotAnchor = Vec3(0.5f, 0.1f, 0.5f);
  // For 6 by 10 the middle is (3, 0.1, 5), for 7 by 5 it is (3.5, 0.1, 2.5). The same panels are
  // used for each size, so a position added to the last one instead of set afresh would fail.
  for (const Vec2Int size : {Vec2Int{6, 10}, Vec2Int{15, 15}, Vec2Int{7, 5}}) {
    const Vec3 middle{0.5f * static_cast<float>(size.x), 0.1f, 0.5f * static_cast<float>(size.y)};
    win().Show(LevelOfSize(size.x, size.y));
    start().Init(LevelOfSize(size.x, size.y));
    EXPECT_EQ(win().winCanvas->transform().localPosition(), middle);
    EXPECT_EQ(start().startCanvas->transform().localPosition(), middle);
  }
}

TEST_F(PanelsTest, LevelEndCoinsFlyToTheCoinIconWhichBouncesAsTheyArrive) {
  auto& coins = scene_->CreateObject("LevelEndCoins").AddComponent<ParticleSystem>();
  auto& sparkle =
      scene_->CreateObject("CoinSparkle", &coins.gameObject()).AddComponent<ParticleSystem>();
  win().levelEndCoins = &coins;
  win().coinSparkle = &sparkle;
  win().Show(LevelOfSize(6, 10));
  scene_->RunSeconds(0.5);
  EXPECT_EQ(coins.playCount(), 0) << "they wait for the panel to come in";
  scene_->RunSeconds(0.2);
  EXPECT_EQ(coins.playCount(), 1);
  EXPECT_EQ(sparkle.playCount(), 0) << "the sparkle is for their arrival";
  EXPECT_LT(glm::distance(coins.transform().position(), win().CoinGatherPoint()), 1e-3f);
  scene_->RunSeconds(1.1);
  EXPECT_EQ(sparkle.playCount(), 1);
  EXPECT_TRUE(win().isBouncingCoin);

  // Hidden before they fly, the panel sends none.
  win().Show(LevelOfSize(6, 10));
  // Hiding in the same frame as Show must cancel the pending launch. The 2.0 s wait is longer than
  // the 1.8 s in which the first run played both effects, so the counts of 1 are still that run's.
  win().HideWinCanvas();
  scene_->RunSeconds(2.0);
  EXPECT_EQ(coins.playCount(), 1);
  EXPECT_EQ(sparkle.playCount(), 1);
}

TEST_F(PanelsTest, TheStartPanelFadesInOpensInputThenPulses) {
  UITouchHandler::SetEnabled(false);
  start().growthDuration = 0.4f;
  start().shrinkageDuration = 0.6f;
  start().growthScale = 1.2f;
  start().shrinkageScale = 0.8f;
  start().ShowStartPanel();
  EXPECT_EQ(start().titleImage->alpha(), 0.0f);
  scene_->RunSeconds(0.45);
  EXPECT_FALSE(InputOpen());
  scene_->RunSeconds(0.1);
  EXPECT_TRUE(InputOpen()) << "once the title is in";
  scene_->RunSeconds(2.0 + 0.3);  // grown in, then down to the bottom of the pulse
  float low = 10.0f;
  float high = 0.0f;
  for (int frame = 0; frame < 180; ++frame) {
    scene_->RunFrames(1);
    const Vec3 scale = start().tapToPlayText->transform().localScale();
    EXPECT_EQ(scale.x, scale.z) << "uniform";
    low = std::min(low, scale.x);
    high = std::max(high, scale.x);
  }
  EXPECT_NEAR(low, 0.8f, 1e-3f);
  EXPECT_NEAR(high, 1.2f, 1e-3f);
}

TEST_F(PanelsTest, CoinsCountUpWithARisingPitchAndBringTheButtons) {
  // This has to come before the win: with a complete panel in place the win panel's buttons stay
  // hidden, as the last test shows.
  WithoutCompletePanel();
  PlayLevel(4);
  WinLevel();
  screens_->winAmountOfCoins = 10;
  // Coins arrive apart, as they fly in; the coin sound drops calls closer than its limit.
  for (int coin = 0; coin < 3; ++coin) {
    screens_->CollectCoin();
    scene_->RunSeconds(0.1);
  }
  EXPECT_EQ(screens_->Level_Reward_Text->text, "+3");
  EXPECT_EQ(win().coinsText->text, "+3");
  EXPECT_FLOAT_EQ(sounds_->Calls().back().pitch, 0.9f);
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf());
  // Seven more make ten, the full amount, and that brings the button without waiting for the
  // timeout.
  for (int coin = 0; coin < 7; ++coin) screens_->CollectCoin();
  EXPECT_TRUE(win().getX3Button->gameObject().activeSelf());
  EXPECT_FALSE(InputOpen());
  scene_->RunSeconds(0.55);
  EXPECT_TRUE(InputOpen()) << "once the button is fully in";
  // The no-thanks text is held back longer: still absent 0.55 s after the last coin, there by 1.55
  // s.
  EXPECT_FALSE(win().noThanksText->gameObject().activeSelf());
  scene_->RunSeconds(1.0);
  EXPECT_TRUE(win().noThanksText->gameObject().activeSelf());
}

TEST_F(PanelsTest, WithoutCoinsTheButtonsStillComeAndTheBonusIsGrantedOnce) {
  WithoutCompletePanel();
  GameObject& complete_bonus = scene_->CreateObject("CoinsBonusButton");
  screens_->CoinsBonus_Button = &complete_bonus;
  PlayLevel(4);
  const int before = GC::Total_CoinsCount();
  WinLevel();
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf());
  scene_->RunSeconds(screens_->buttonsTimeout + 0.6);
  EXPECT_TRUE(win().getX3Button->gameObject().activeSelf()) << "a way on without any coin";
  EXPECT_TRUE(InputOpen());
  scene_->RunSeconds(0.5);  // the reward is credited
  // Winning level 4 pays the reward of the level reached, number 5, which is 105.
  const int reward = flow_test::RewardOf(5);
  ASSERT_EQ(GC::Total_CoinsCount(), before + reward);
  // The bonus, as the reward dispatch grants it after the advert.
  screens_->GetX3Click();
  // The second call must add nothing: the balance ends 210 above the start, one reward and one
  // bonus, not 315.
  screens_->GetX3Click();
  EXPECT_EQ(GC::Total_CoinsCount(), before + 2 * reward) << "one bonus per win";
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf());
  EXPECT_FALSE(complete_bonus.activeSelf()) << "the complete panel offers it no more";
  // The next win offers the bonus again.
  screens_->ShowWinPanel(*DatabaseLevel(5), 0);
  EXPECT_TRUE(complete_bonus.activeSelf());
}

TEST_F(PanelsTest, ARewardOfZeroShowsTheButtonsAtOnceAndCoinsOfALevelLeftAreNotCounted) {
  WithoutCompletePanel();
  PlayLevel(4);
  WinLevel();
  // No coin will arrive to complete a count of zero, so the buttons have to come from ShowWinPanel
  // itself.
  screens_->ShowWinPanel(*DatabaseLevel(4), 0);
  EXPECT_TRUE(win().getX3Button->gameObject().activeSelf());
  screens_->CollectCoin();  // no division by zero
  // A float division by zero gives infinity or NaN rather than a crash, so the pitch that was
  // played is what has to be checked.
  EXPECT_TRUE(std::isfinite(sounds_->Calls().back().pitch));

  screens_->ShowWinPanel(*DatabaseLevel(4), 5);
  screens_->LeaveLevel();
  screens_->CollectCoin();
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf()) << "late coins count for nothing";
}

TEST_F(PanelsTest, UnderACompletePanelTheWinPanelsButtonsNeverShowButInputStillOpens) {
  PlayLevel(4);
  WinLevel();
  for (int coin = 0; coin < 3; ++coin) screens_->CollectCoin();
  // Three coins are far short of the reward of 105, so it is the timeout and not the count that
  // opens input.
  scene_->RunSeconds(screens_->buttonsTimeout + 0.05);
  EXPECT_TRUE(InputOpen()) << "when the buttons would have come";
  scene_->RunSeconds(3.0);
  EXPECT_TRUE(screens_->Complete_Panel->activeSelf());
  EXPECT_FALSE(win().getX3Button->gameObject().activeSelf());
  EXPECT_FALSE(win().getX3ButtonText->gameObject().activeSelf());
  EXPECT_FALSE(win().noThanksText->gameObject().activeSelf());
}

}  // namespace
}  // namespace unpark
