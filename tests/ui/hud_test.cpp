/*
 * Checks what the player sees around the field: the sliding buttons, the level label, the fade
 * through black, the developer's next-level button and the two-state toggle. The HUD tests run on
 * the flow fixture's scene, which they start before using GC::instance or the label; the fade and
 * toggle tests build small scenes of their own. A test asks for a change through UIController or
 * the component, steps the scene's clock where the change takes time, then reads positions,
 * colours or text. The label depends on the level, the DummyText flag and the count stored under
 * the same name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_scene_fixture.h"
#include "level/level_objects_spawner.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "ui/game_ui_controller.h"
#include "ui/kestrune_toggle.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

using GC = GameController;

class HudTest : public flow_test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    BuildScene();
  }
  RectTransform& RectOf(Button* button) {
    return *button->gameObject().GetComponent<RectTransform>();
  }
};

TEST_F(HudTest, TheReplayAndSkipButtonsSlideToTheirExactTargets) {
  StartScene();
  GameUIController& hud = *hud_.hud;
  RectTransform& replay = RectOf(hud.replayButton);
  RectTransform& skip = RectOf(hud.skipButton);
  // Known starting points: the skip button waits to the left and its x rises to 0, the replay
  // button waits to the right and its x falls from 200 to 0.
  replay.SetAnchoredPosition(GameUIController::kReplayHidden);
  skip.SetAnchoredPosition(GameUIController::kSkipHidden);

  UIController::SetSkipButtonVisibility(true);
  EXPECT_TRUE(hud_.SkipShown()) << "takes presses as soon as it is asked in";
  scene_->RunSeconds(0.25);
  // At 0.25 s the slide is under way, at 0.55 s it is over. The last comparison is exact, so the
  // slide has to finish on the target itself and not merely near it.
  EXPECT_GT(skip.anchoredPosition().x, -200.0f);
  EXPECT_LT(skip.anchoredPosition().x, 0.0f);
  scene_->RunSeconds(0.3);
  EXPECT_EQ(skip.anchoredPosition(), Vec2(0.0f, 470.0f));

  // Shown twice in a row: the second slide starts where the first one is and never jumps
  // back, and it ends on the same target.
  UIController::SetReplayButtonVisibility(true);
  scene_->RunSeconds(0.2);
  const float partWay = replay.anchoredPosition().x;
  UIController::SetReplayButtonVisibility(true);
  scene_->RunFrames(1);
  // x falls towards 0, so a slide begun again from the hidden place would give a larger x than
  // partWay.
  EXPECT_LE(replay.anchoredPosition().x, partWay);
  scene_->RunSeconds(0.6);
  EXPECT_EQ(replay.anchoredPosition(), Vec2(0.0f, 470.0f));
  UIController::SetReplayButtonVisibility(true);
  scene_->RunSeconds(0.6);
  EXPECT_EQ(replay.anchoredPosition(), Vec2(0.0f, 470.0f));

  UIController::SetReplayButtonVisibility(false);
  EXPECT_FALSE(hud_.ReplayShown()) << "stops taking presses on its way out";
  scene_->RunSeconds(0.55);
  EXPECT_EQ(replay.anchoredPosition(), Vec2(200.0f, 470.0f));
}

// One label case. The level counts from 0, so level 4 reads LEVEL 5; wrapFlag goes into
// GC::instance->DummyText.
struct LabelCase {
  const char* name;
  int level;
  int storedCount;  // at "DummyText", 0 for none
  bool wrapFlag;
  const char* label;
};

class LevelLabelTest : public HudTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LevelLabelTest, ShowsTheLevelTheBonusStageOrTheCountAfterTheWrap) {
  const LabelCase c = GetParam();
  StartScene();
  // A marker text: for level 0 it must still be there afterwards, since SetLevel leaves that label
  // alone.
  hud_.hud->levelText->text = "FROM THE SCENE";
  GC::SetCurrentLevelId(c.level);
  if (c.storedCount) store_->SetInt("DummyText", c.storedCount);
  GC::instance->DummyText = c.wrapFlag;
  UIController::SetLevel(c.level);
  EXPECT_EQ(hud_.LevelLabel(), c.label);
}

// With the flag set, a stored 33 moves on to 34 before it is shown; without the flag, a stored 40
// is shown as it is, not as 41. A bonus stage ignores the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLabelTest,
    ::testing::Values(LabelCase{"FirstLevelKeepsTheSceneText", 0, 0, false, "FROM THE SCENE"},
                      LabelCase{"BonusStage", 21, 0, false, "BONUS LEVEL"},
                      LabelCase{"BonusStageAfterTheWrap", 21, 40, true, "BONUS LEVEL"},
                      LabelCase{"PlainLevel", 4, 0, false, "LEVEL 5"},
                      LabelCase{"FirstAfterTheWrap", 11, 33, true, "LEVEL 34"},
                      LabelCase{"StoredCountAloneMeansWrapped", 12, 40, false, "LEVEL 40"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(HudTest, TheWrappedCountAdvancesOncePerLevelAndSurvivesARelaunch) {
  StartScene();
  GC::instance->DummyText = true;
  store_->SetInt("DummyText", 33);
  GC::SetCurrentLevelId(11);
  UIController::SetLevel(11);
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 34");
  GC::SetCurrentLevelId(12);
  UIController::SetLevel(12);
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 35");
  EXPECT_EQ(DummyTextKey(), 35);
  UIController::SetLevel(12);  // a restart of the same level
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 35");
  scene_->RunFrames(1);  // the frame's writes are saved

  SaveProgress(12, 12);
  Relaunch();
  // The flag does not outlive the relaunch, so from here the stored 35 has to keep the label
  // going; the next level still moves it on to 36.
  EXPECT_FALSE(GC::instance->DummyText);
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 35") << "what the player saw before";
  GC::SetCurrentLevelId(13);
  UIController::SetLevel(13);
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 36");

  // Won, and the game left on the win screen: the relaunch shows the level won into.
  PlayLevel(13);
  WinLevel();
  scene_->RunFrames(1);
  Relaunch();
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 37");
  EXPECT_EQ(DummyTextKey(), 37);
}

TEST_F(HudTest, ADamagedCountAtTheTopOfItsRangeStaysThere) {
  StartScene();
  GC::instance->DummyText = true;
  store_->SetInt("DummyText", std::numeric_limits<int>::max());
  // Each new level would add one to the count, and adding one to the largest int is undefined
  // behaviour, so the count must stop at 2147483647.
  for (int level : {11, 12, 13}) {
    GC::SetCurrentLevelId(level);
    UIController::SetLevel(level);
    EXPECT_EQ(hud_.LevelLabel(), "LEVEL 2147483647") << level;
  }
  EXPECT_EQ(DummyTextKey(), std::numeric_limits<int>::max());
}

TEST_F(HudTest, TheDeveloperNextLevelEmptiesTheFieldAndStartsNothingAtLevelZeroOrABonusStage) {
  StartScene();
  for (int level : {0, 10}) {
    PlayLevel(level);
    ASSERT_GT(LevelObjectsSpawner::MovablesCount(), 0);
    // Fetched before the call, which empties the field; the car is only deactivated, so the
    // pointer can still be read.
    MovableController* car = LevelObjectsSpawner::GetCar(0);
    hud_.hud->NextLevelButton();
    EXPECT_FALSE(car->gameObject().activeSelf()) << "back in its pool";
    EXPECT_EQ(GC::CurrentLevelId(), level);
    EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(level)) << "none started";
  }
  PlayLevel(4);
  WinLevel();
  hud_.hud->NextLevelButton();
  EXPECT_EQ(GC::CurrentLevelId(), 5) << "after a win it does nothing";
}

// A scene with only the fade, to watch it alone.
class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen& screen = Screen::AddTo(scene);
    screen.SetSize({1000, 2000});
    screen.SetSafeArea({{0, 60}, {1000, 1850}});
    GameObject& fadeObject = scene.CreateObject("Fade");
    fade = &fadeObject.AddComponent<Canvas>();
    fadeObject.AddComponent<RectTransform>();
    black = &fadeObject.AddComponent<Image>();
    GameObject& hudObject = scene.CreateObject("HUD");
    hudObject.AddComponent<Canvas>();
    hudObject.AddComponent<RectTransform>();
    ui = &hudObject.AddComponent<UIController>();
    hud = &hudObject.AddComponent<GameUIController>();
    GameObject& area = scene.CreateObject("SafeArea");
    area.transform().SetParent(&hudObject.transform(), false);
    hud->safeAreaPanel = &area.AddComponent<RectTransform>();
    // Wired before Start, because the fade-in from black begins there and needs the image and its
    // canvas.
    ui->blackFadePanel = black;
    ui->blackFadeCanvas = fade;
    ui->gameUI = hud;
  }

  Scene scene;
  Canvas* fade = nullptr;
  Image* black = nullptr;
  UIController* ui = nullptr;
  GameUIController* hud = nullptr;
};

TEST_F(FadeTest, TheSceneFadesInFromBlackAndTheHudKeepsClearOfTheUnsafeArea) {
  scene.Start();
  // 150 is the screen height of 2000 less the 1850 of the safe area; the panel moves down by it,
  // hence the minus sign.
  EXPECT_EQ(UIController::SafeAreaTopOffset(scene), 150.0f);
  EXPECT_EQ(hud->safeAreaPanel->anchoredPosition(), Vec2(0.0f, -150.0f));
  EXPECT_TRUE(fade->enabled());
  EXPECT_EQ(black->color, (Color{0, 0, 0, 1}));
  scene.RunSeconds(0.25);
  EXPECT_GT(black->color.a, 0.0f);
  EXPECT_LT(black->color.a, 1.0f);
  scene.RunSeconds(0.3);
  EXPECT_EQ(black->color.a, 0.0f);
  EXPECT_FALSE(fade->enabled()) << "the fade canvas is on only while a fade runs";
}

TEST_F(FadeTest, AnActionDoneHiddenRunsInFullBlack) {
  scene.Start();
  scene.RunSeconds(0.6);
  // Minus one marks an action not yet run, since an alpha is never negative. The action runs
  // later, during the scene's frames, so the variable it captures by reference has to live until
  // then.
  float alphaWhenRun = -1.0f;
  UIController::DoHidden([&] { alphaWhenRun = black->color.a; });
  EXPECT_TRUE(fade->enabled());
  // The action is still waiting at 0.25 s and has run by 0.35 s, at alpha 1; the canvas then stays
  // on for the fade back, which is over by 0.7 s.
  scene.RunSeconds(0.25);
  EXPECT_LT(alphaWhenRun, 0.0f) << "not yet";
  scene.RunSeconds(0.1);
  EXPECT_EQ(alphaWhenRun, 1.0f);
  EXPECT_TRUE(fade->enabled());
  scene.RunSeconds(0.35);
  EXPECT_EQ(black->color.a, 0.0f);
  EXPECT_FALSE(fade->enabled());
}

TEST(KestruneToggleTest, RaisesItsEventOncePerClickAndFromCodeOnlyWhenNotClickOnly) {
  for (bool clickOnly : {false, true}) {
    Scene scene;
    GameObject& object = scene.CreateObject("Toggle");
    auto& image = object.AddComponent<Image>();
    auto& toggle = object.AddComponent<KestruneToggle>();
    toggle.trueSprite = "on";
    toggle.falseSprite = "off";
    toggle.clickOnly = clickOnly;
    std::vector<bool> seen;
    // The callback takes no argument and reads Value(), so what it records is the value already
    // changed.
    toggle.onValueChange.push_back([&] { seen.push_back(toggle.Value()); });
    scene.Start();
    scene.RunFrames(1);
    EXPECT_EQ(image.sprite, "on");
    toggle.SetValue(true);  // the same value still counts from code
    toggle.OnPointerClick();
    EXPECT_EQ(image.sprite, "off");
    toggle.SetInteractable(false);
    EXPECT_FALSE(toggle.OnPointerClick());
    // SetValue(true) adds true only without clickOnly, the first click adds false in both modes,
    // and the click while not interactable adds nothing.
    const std::vector<bool> expected =
        clickOnly ? std::vector<bool>{false} : std::vector<bool>{true, false};
    EXPECT_EQ(seen, expected) << (clickOnly ? "click only" : "code and clicks");
  }
}

}  // namespace
}  // namespace unpark
