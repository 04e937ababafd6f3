/*
 * Checks how a panel layout written as JSON is bound to scene objects, drawn and hit-tested. Each
 * fixture test builds a painter from a layout string, changes the active flags, canvas group alpha
 * or button state of the shared scene, then asks which button a point hits or reads the items that
 * a draw put in the list. Parsing and binding report into one error vector, which the tests read
 * before relying on the layout. The last test runs the same binding against the shipped scene and
 * its panels.
 */
#include "game/panel_painter.h"

#include <gtest/gtest.h>

#include "game/game_scene.h"
#include "game/panel_layout.h"
#include "platform/gl/ui_draw_list.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace unpark {
namespace {

// Two panels on a 100 × 200 screen: a menu with a button in its lower half, and a popup
// over it whose button covers the middle.
constexpr const char* kLayout = R"({ "format": 1, "panels": [
  { "object": "/UI/Menu", "elements": [
      { "rect": [0.5, 0.25, 1.0, 1.0], "color": [1, 0, 0, 1], "button": "Go" },
      { "text": "LEVEL {level}", "at": [0.5, 0.9], "size": 0.1, "color": [1, 1, 1, 0.5] } ] },
  { "object": "/UI/Popup", "elements": [
      { "rect": [0.5, 0.5, 0.5, 0.5], "color": [0, 0, 1, 1], "button": "Close" },
      { "text": "hint", "at": [0.5, 0.7], "size": 0.1, "shownWith": "Hint" } ] } ] })";

class PanelPainterTest : public ::testing::Test {
 protected:
  // The hierarchy has to match the object paths and button names in kLayout, or binding reports
  // errors. Only the menu gets a CanvasGroup, so the popup shows what a panel without one does: it
  // draws at full opacity and takes presses. The popup starts inactive, and tests that need it
  // switch it on.
  PanelPainterTest() {
    GameObject& ui = scene_.CreateObject("UI");
    menu_ = &scene_.CreateObject("Menu", &ui);
    menuGroup_ = &menu_->AddComponent<CanvasGroup>();
    go_ = &scene_.CreateObject("Go", menu_);
    go_->AddComponent<Button>();
    popup_ = &scene_.CreateObject("Popup", &ui);
    close_ = &scene_.CreateObject("Close", popup_);
    close_->AddComponent<Button>();
    hint_ = &scene_.CreateObject("Hint", popup_);
    popup_->SetActive(false);
    scene_.Start();
  }

  // The layout argument is parsed before the painter's constructor runs, so parse errors come
  // ahead of binding errors in the vector.
  std::unique_ptr<PanelPainter> Painter(const std::string& layout,
                                        std::vector<AssetProblem>& errors) {
    auto painter = std::make_unique<PanelPainter>(
        scene_, PanelLayout::Parse(layout, errors), list_,
        [] {
          return std::map<std::string, std::string>{{"level", "7"}};
        },
        errors);
    painter->SetScreenSize({100, 200});  // narrower than 9 : 16: sizes follow the width
    return painter;
  }

  Scene scene_;
  UiDrawList list_;
  // These pointers don't own anything: the objects and the group belong to scene_ and stay valid
  // as long as it does.
  GameObject* menu_ = nullptr;
  CanvasGroup* menuGroup_ = nullptr;
  GameObject* go_ = nullptr;
  GameObject* popup_ = nullptr;
  GameObject* close_ = nullptr;
  GameObject* hint_ = nullptr;
};

TEST_F(PanelPainterTest, FindsTheTopmostButtonThatWouldTakeAPress) {
  std::vector<AssetProblem> errors;
  const auto painter = Painter(kLayout, errors);
  // The streamed errors.front() is evaluated only when the assertion fails, that is, when the
  // vector has an element.
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  // The menu's button spans the screen's width and its lower 100 pixels (a side of 1 × width).
  EXPECT_EQ(painter->ButtonAt({50, 50}), go_);
  EXPECT_EQ(painter->ButtonAt({50, 150}), nullptr);
  popup_->SetActive(true);
  // The popup's button is centred at (50, 100) with sides of 0.5 × 100 = 50, so it covers x 25 to
  // 75 and y 75 to 125. The point (50, 90) lies in both buttons, while (50, 20) lies in the menu's
  // alone.
  EXPECT_EQ(painter->ButtonAt({50, 90}), close_) << "the later panel lies on top";
  EXPECT_EQ(painter->ButtonAt({50, 20}), go_)
      << "outside the popup's button the menu's still works";
  // A button that can't be pressed doesn't block the point either: the search goes on to the panel
  // beneath.
  close_->GetComponent<Button>()->interactable = false;
  EXPECT_EQ(painter->ButtonAt({50, 90}), go_);
  close_->SetActive(false);
  EXPECT_EQ(painter->ButtonAt({50, 90}), go_);
}

TEST_F(PanelPainterTest, APanelTakesNoPressWhileItFades) {
  std::vector<AssetProblem> errors;
  const auto painter = Painter(kLayout, errors);
  // Even 0.98 is refused, so a nearly finished fade still takes no press.
  for (float alpha : {0.0f, 0.5f, 0.98f}) {
    menuGroup_->SetAlpha(alpha);
    EXPECT_EQ(painter->ButtonAt({50, 50}), nullptr) << alpha;
  }
  // Back to full alpha, so that the inactive object is the only reason left for finding no button.
  menuGroup_->SetAlpha(1.0f);
  menu_->SetActive(false);
  EXPECT_EQ(painter->ButtonAt({50, 50}), nullptr);
}

TEST_F(PanelPainterTest, DrawsShownPanelsFadedByTheirCanvasGroupWithValuesFilledIn) {
  std::vector<AssetProblem> errors;
  const auto painter = Painter(kLayout, errors);
  menuGroup_->SetAlpha(0.5f);
  painter->Draw(scene_);
  ASSERT_EQ(list_.items().size(), 2u) << "the popup is inactive";
  const UiRect& button = list_.items()[0].rect;
  EXPECT_EQ(button.min, Vec2(0, 0));
  EXPECT_EQ(button.max, Vec2(100, 100));
  EXPECT_FLOAT_EQ(button.color.a, 0.5f);
  const UiText& label = list_.items()[1].text;
  EXPECT_EQ(label.text, "LEVEL 7");
  // Positions are fractions of the whole screen: 0.5 × 100 and 0.9 × 200. The text size is a
  // fraction of the width, 0.1 × 100 = 10, and the alpha is the element's 0.5 times the group's
  // 0.5.
  EXPECT_EQ(label.center, Vec2(50, 180));
  EXPECT_FLOAT_EQ(label.pixelHeight, 10.0f);
  EXPECT_FLOAT_EQ(label.color.a, 0.25f);

  // Empties the list so that the count below covers the second draw alone.
  list_.Clear();
  menuGroup_->SetAlpha(0.0f);
  popup_->SetActive(true);
  hint_->SetActive(false);
  painter->Draw(scene_);
  ASSERT_EQ(list_.items().size(), 1u) << "an invisible panel and a hidden hint draw nothing";
  EXPECT_EQ(list_.items()[0].rect.color, (Color{0, 0, 1, 1}));
}

TEST_F(PanelPainterTest, OnAWideScreenSizesFollowTheHeightAndAFillCoversEverything) {
  std::vector<AssetProblem> errors;
  const auto painter = Painter(R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [
      {"fill": true, "color": [0, 0, 0, 0.5], "button": "Go"},
      {"rect": [0.5, 0.5, 0.5, 0.5], "color": [1, 1, 1, 1]}]}]})",
                               errors);
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  painter->SetScreenSize({400, 160});  // a 9 : 16 screen of this height is 90 wide
  painter->Draw(scene_);
  ASSERT_EQ(list_.items().size(), 2u);
  EXPECT_EQ(list_.items()[0].rect.min, Vec2(0, 0));
  EXPECT_EQ(list_.items()[0].rect.max, Vec2(400, 160));
  // The side is 0.5 × 90 = 45 around the centre (200, 80), giving 200 ± 22.5 and 80 ± 22.5. The
  // centre still comes from the full 400 × 160 screen; only sizes use the 90.
  EXPECT_EQ(list_.items()[1].rect.min, Vec2(177.5f, 57.5f));
  EXPECT_EQ(list_.items()[1].rect.max, Vec2(222.5f, 102.5f));
  EXPECT_EQ(painter->ButtonAt({5, 150}), go_) << "the whole screen is the button";
}

// Each case breaks one thing, among them a missing object, a missing button, a rect with two
// numbers, a text without a size and a fill set to false. In the "/UI" case the named child exists
// but has no Button component, which is an error as well.
TEST_F(PanelPainterTest, ReportsEveryBrokenEntryWithItsPath) {
  struct Case {
    const char* layout;
    const char* path;
  };
  const Case cases[] = {
      {R"({"format": 1, "panels": [{"object": "/UI/Nowhere", "elements": []}]})",
       "/panels/0/object"},
      {R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [{"rect": [0.5, 0.5, 1, 1], "button": "Gone"}]}]})",
       "/panels/0/elements/0/button"},
      {R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [{"rect": [0.5, 0.5]}]}]})",
       "/panels/0/elements/0/rect"},
      {R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [{"color": [1, 1, 1, 1]}]}]})",
       "/panels/0/elements/0"},
      {R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [{"text": "x", "at": [0.5, 0.5]}]}]})",
       "/panels/0/elements/0"},
      {R"({"format": 1, "panels": [{"object": "/UI", "elements": [{"rect": [0, 0, 1, 1], "button": "Menu"}]}]})",
       "/panels/0/elements/0/button"},
      {R"({"format": 1, "panels": 3})", "/panels"},
      {R"({"format": 1, "panels": [{"object": "/UI/Menu", "elements": [{"fill": false}]}]})",
       "/panels/0/elements/0/fill"},
  };
  for (const Case& c : cases) {
    std::vector<AssetProblem> errors;
    Painter(c.layout, errors);
    ASSERT_FALSE(errors.empty()) << c.layout;
    EXPECT_EQ(errors.front().file, "ui/panels.json");
    // rfind with position 0 matches only at the start, so this is a prefix test: the reported path
    // may go deeper than the expected one.
    EXPECT_EQ(errors.front().path.rfind(c.path, 0), 0u) << errors.front().Format();
  }
}

TEST(PanelPainterFill, ReplacesKnownNamesAndLeavesTheRest) {
  const std::map<std::string, std::string> values{{"level", "3"}, {"coins", "120"}};
  EXPECT_EQ(PanelPainter::Fill("LEVEL {level}: {coins} coins", values), "LEVEL 3: 120 coins");
  // An unknown name keeps its braces, and a brace that is never closed is copied as it stands,
  // even though "level" is a known name.
  EXPECT_EQ(PanelPainter::Fill("{unknown} {level", values), "{unknown} {level");
  EXPECT_EQ(PanelPainter::Fill("", values), "");
}

TEST(ShippedPanels, EveryPanelAndButtonNamesAnObjectOfTheShippedScene) {
  MemoryPreferenceStore store;
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  std::vector<AssetProblem> errors;
  UiDrawList list;
  PanelPainter painter(build.scene->scene(), PanelLayout::Load(UNPARK_DEFAULT_ASSETS, errors), list,
                       {}, errors);
  // ADD_FAILURE doesn't stop the test, so one run lists all the unresolved entries.
  for (const AssetProblem& problem : errors) ADD_FAILURE() << problem.Format();
  // The start screen is up: its play button covers the screen.
  painter.SetScreenSize({540, 960});
  // The middle of a 540 × 960 screen, which is exactly 9 : 16.
  GameObject* play = painter.ButtonAt({270, 480});
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->name(), "PlayButton");
}

}  // namespace
}  // namespace unpark
