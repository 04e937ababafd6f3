/*
 * Builds small canvases in a real scene and checks where elements land, who receives a touch and
 * what a drawer is given. The fixture registers an event system and a screen with the scene and
 * puts a counting surface behind the controls, so a touch shows up either as a click or as a count
 * on the surface. Touches are queued first and take effect when a frame runs, and the tests that
 * use them start the scene beforehand. Layout tests read rectangles straight after changing
 * fields, without running a frame. Coordinates start at the bottom left, with y growing upward.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_tree.h"

namespace unpark {
namespace {

// Stands in for the playing field: it counts the pointer events that the event system passes on
// because no control took them.
class CountingSurface : public PointerHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { ++downs; }
  void OnDrag(const PointerEventData&) override { ++drags; }
  void OnPointerUp(const PointerEventData&) override { ++ups; }
  int downs = 0;
  int drags = 0;
  int ups = 0;
};

class UiToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene takes ownership of the event system; the fixture keeps a plain pointer to it for
    // queuing touches, valid as long as the scene holds the service.
    events = &scene.AddService<EventSystem>(std::make_unique<EventSystem>());
    screen = &Screen::AddTo(scene);
    events->SetPointerHandler(surface);
  }

  // Makes a root canvas laid out for 1080 × 1920 units. A higher order puts the canvas above
  // others, for touches as well as for drawing.
  GameObject& MakeCanvas(const std::string& name, int order = 0) {
    GameObject& object = scene.CreateObject(name);
    object.AddComponent<Canvas>().sortingOrder = order;
    auto& scaler = object.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    object.AddComponent<RectTransform>();
    return object;
  }

  // Makes a child with default anchors and pivot, which are centred, so a position of (0, 0) puts
  // its middle at the middle of the parent.
  RectTransform& MakeElement(GameObject& parent, const std::string& name, Vec2 size,
                             Vec2 position = Vec2(0.0f)) {
    GameObject& object = scene.CreateObject(name);
    object.transform().SetParent(&parent.transform(), false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
  }

  Button& MakeButton(GameObject& parent, const std::string& name, Vec2 size, Vec2 position,
                     int& clicks) {
    RectTransform& rect = MakeElement(parent, name, size, position);
    rect.gameObject().AddComponent<Image>();
    auto& button = rect.gameObject().AddComponent<Button>();
    // The counter is captured by reference, so it must outlive every tap and submit on the button.
    button.onClick.push_back([&clicks] { ++clicks; });
    return button;
  }

  // Queues press and release together and runs one frame, so a whole tap is handled within that
  // frame.
  void Tap(Vec2 at) {
    events->QueuePointerDown(at);
    events->QueuePointerUp(at);
    scene.Frame();
  }

  Scene scene;
  EventSystem* events = nullptr;
  Screen* screen = nullptr;
  CountingSurface surface;
};

TEST_F(UiToolkitTest, AnchorsPivotAndSizePlaceAnElementInItsParent) {
  GameObject& canvas = MakeCanvas("Canvas");  // 1080 × 1920 at scale 1
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, size, position;
    UiRect expected;
  };
  // The rect's size is the anchor span plus the size given. In the last case the width is 1080 -
  // 80 = 1000; the pivot sits at x = 540, so the left edge is 540 - 500 = 40.
  const Case cases[] = {
      // Centred point anchors: the pivot sits at the middle plus the anchored position.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {{440, 910}, {200, 100}}},
      // Top-right corner, pivot at the element's own top-right corner, pulled in.
      {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -20}, {{870, 1800}, {200, 100}}},
      // Stretched along the width with a margin of 40 each side.
      {{0, 0}, {1, 0}, {0.5f, 0}, {-80, 150}, {0, 30}, {{40, 30}, {1000, 150}}},
  };
  for (const Case& c : cases) {
    RectTransform& rect = MakeElement(canvas, "Element", c.size, c.position);
    // Anchors and pivot change after size and position were set, so the rect has to be worked out
    // from the current fields when it is asked for.
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    EXPECT_EQ(rect.CanvasRect(), c.expected);
  }
}

TEST_F(UiToolkitTest, ChildrenFollowTheirParentsPositionAndScale) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& panel = MakeElement(canvas, "Panel", {400, 400}, {100, 0});
  RectTransform& child = MakeElement(panel.gameObject(), "Child", {100, 50}, {50, 50});
  // The panel's middle is (640, 960) and the child's is 50 further each way, (690, 1010); half of
  // 100 × 50 off that gives (640, 985).
  EXPECT_EQ(child.CanvasRect(), (UiRect{{640, 985}, {100, 50}}));
  // A scale on the panel grows the child about the panel's pivot.
  panel.transform().SetLocalScale({2, 2, 1});
  // The child's offset doubles along with its size: its middle moves to (740, 1060), and half of
  // 200 × 100 off that gives (640, 1010). The left edge staying at 640 is a coincidence of these
  // numbers.
  EXPECT_EQ(child.CanvasRect(), (UiRect{{640, 1010}, {200, 100}}));
}

TEST_F(UiToolkitTest, TheScalerMatchesWidthHeightOrABlend) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& scaler = *canvas.GetComponent<CanvasScaler>();
  screen->SetSize({540, 1920});  // half as wide as the reference, as tall
  scaler.matchWidthOrHeight = 0.0f;
  // A match of 0 takes the width ratio alone, 540 / 1080 = 0.5; a match of 1 takes the height
  // ratio, 1920 / 1920 = 1.
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 0.5f);
  scaler.matchWidthOrHeight = 1.0f;
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 1.0f);
  scaler.matchWidthOrHeight = 0.5f;
  // The blend is geometric, not linear: the square root of 0.5 × 1 is 0.7071, where a plain
  // average would give 0.75.
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 0.70710677f);
  // The canvas covers the screen in canvas units, and elements land on screen pixels.
  scaler.matchWidthOrHeight = 0.0f;
  EXPECT_EQ(canvas.GetComponent<Canvas>()->Size(), Vec2(1080, 3840));
  RectTransform& rect = MakeElement(canvas, "Element", {200, 100});
  // The canvas middle is (540, 1920), so the element starts at (440, 1870) in canvas units; at
  // scale 0.5 that is pixel (220, 935).
  EXPECT_EQ(rect.ScreenRect(), (UiRect{{220, 935}, {100, 50}}));
}

TEST_F(UiToolkitTest, AnExpandingScalerKeepsTheWholeReferenceOnAnyShape) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& scaler = *canvas.GetComponent<CanvasScaler>();
  scaler.expand = true;
  scaler.matchWidthOrHeight = 0.3f;  // no part in an expanding fit
  struct Shape {
    Vec2 screen;
    float scale;
  };
  // The smaller of the two ratios wins. For 960 × 540 they are 0.889 and 0.28125; at 0.28125 the
  // canvas is about 3413 × 1920 units, so the reference fits both ways.
  for (const Shape& shape : {Shape{{540, 960}, 0.5f}, Shape{{960, 540}, 0.28125f},
                             Shape{{1080, 2400}, 1.0f}, Shape{{2160, 1920}, 1.0f}}) {
    screen->SetSize(shape.screen);
    const Canvas& fitted = *canvas.GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(fitted.ScaleFactor(), shape.scale) << shape.screen.x << "x" << shape.screen.y;
    EXPECT_GE(fitted.Size().x, 1080.0f - 0.01f);
    EXPECT_GE(fitted.Size().y, 1920.0f - 0.01f);
  }
}

TEST_F(UiToolkitTest, TheSafeAreaStaysOnTheScreen) {
  screen->SetSize({1000, 2000});
  screen->SetSafeArea({{-5, 100}, {1100, 1800}});
  // The area asked for spans -5 to 1095 across; clipping both sides leaves 0 to 1000, while the
  // height already fits.
  EXPECT_EQ(screen->safeArea(), (UiRect{{0, 100}, {1000, 1800}}));
  // A new size drops the old safe area and makes it the whole screen. Clipping the old one instead
  // would have left it starting at y = 100.
  screen->SetSize({500, 500});
  EXPECT_EQ(screen->safeArea(), (UiRect{{0, 0}, {500, 500}}));
}

TEST_F(UiToolkitTest, AButtonOverTheFieldTakesTheTapAndTheFieldGetsTheRest) {
  GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton(canvas, "Button", {200, 100}, {0, 0}, clicks);  // 440..640 × 910..1010
  scene.Start();
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(surface.downs, 0);
  EXPECT_EQ(surface.ups, 0);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(surface.downs, 1);
  EXPECT_EQ(surface.ups, 1);
  // A touch that goes down on the button and is lifted elsewhere clicks nothing and
  // never reaches the field, drags included.
  events->QueuePointerDown({540, 960});
  // The drag leaves the button's rect while the press is held, yet the button keeps the touch
  // until release, so the surface sees neither the drag nor the press.
  events->QueueDrag({100, 100});
  scene.Frame();
  ASSERT_NE(events->pressedControl(), nullptr) << "held down, the button shows pressed";
  EXPECT_EQ(events->pressedControl()->name(), "Button");
  events->QueuePointerUp({100, 100});
  scene.Frame();
  EXPECT_EQ(events->pressedControl(), nullptr);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(surface.downs, 1);
  EXPECT_EQ(surface.drags, 0);
}

TEST_F(UiToolkitTest, HiddenDisabledOrBlockedButtonsAreNotPressed) {
  GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = MakeButton(canvas, "Button", {200, 100}, {0, 0}, clicks);
  scene.Start();
  button.gameObject().SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(surface.downs, 1) << "a hidden button lets the touch through to the field";

  button.gameObject().SetActive(true);
  // The group sits on the canvas, not on the button, so these cases also show that its settings
  // reach down to children.
  auto& group = canvas.AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(surface.downs, 1) << "a button that cannot be clicked still covers the field";
  // Submitting from code obeys the group too; the click count checked after the next tap shows
  // that it did not call the handlers.
  EXPECT_FALSE(button.Submit());

  group.interactable = true;
  // With raycasts off the button is no longer hit at all, so unlike the case above the field
  // receives the touch.
  group.blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(surface.downs, 2);

  group.blocksRaycasts = true;
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(surface.downs, 3);
}

TEST_F(UiToolkitTest, TheTopmostElementTakesTheTouch) {
  GameObject& low = MakeCanvas("Low", 0);
  GameObject& high = MakeCanvas("High", 5);
  int lowClicks = 0;
  int highClicks = 0;
  int coverClicks = 0;
  MakeButton(low, "LowButton", {200, 100}, {0, 0}, lowClicks);
  MakeButton(high, "HighButton", {200, 100}, {0, 0}, highClicks);
  scene.Start();
  Tap({540, 960});
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
  // Within a canvas, a later sibling lies on top; a plain image covers what is below.
  MakeButton(high, "Later", {200, 100}, {0, 0}, coverClicks);
  // Being the last sibling, the image lies over both buttons of its canvas. It has no handler, so
  // the tap is swallowed: the click total stays at the 1 from the first tap and the field gets
  // nothing.
  MakeElement(high, "Cover", {1080, 1920}).gameObject().AddComponent<Image>();
  Tap({540, 960});
  EXPECT_EQ(coverClicks + highClicks + lowClicks, 1);
  EXPECT_EQ(surface.downs, 0);
}

TEST_F(UiToolkitTest, AToggleFlipsOnClickAndTellsItsBindings) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& rect = MakeElement(canvas, "Toggle", {100, 100});
  rect.gameObject().AddComponent<Image>();
  auto& toggle = rect.gameObject().AddComponent<Toggle>();
  std::vector<bool> seen;
  // Bindings get no argument and read the toggle themselves, so the new value must be stored
  // before they are called. The toggle starts on, hence false first.
  toggle.onValueChanged.push_back([&] { seen.push_back(toggle.isOn()); });
  scene.Start();
  Tap({540, 960});
  Tap({540, 960});
  toggle.SetIsOn(true);  // no change, no call
  toggle.interactable = false;
  Tap({540, 960});
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiToolkitTest, TheTreeGivesADrawerEverythingItDraws) {
  GameObject& canvas = MakeCanvas("Canvas", 1);
  auto& group = canvas.AddComponent<CanvasGroup>();
  group.SetAlpha(0.5f);
  RectTransform& panel = MakeElement(canvas, "Panel", {400, 200});
  auto& image = panel.gameObject().AddComponent<Image>();
  image.sprite = "panel";
  image.color = {1, 0, 0, 0.8f};
  image.SetFillAmount(0.25f);
  RectTransform& label = MakeElement(panel.gameObject(), "Label", {300, 50});
  auto& text = label.gameObject().AddComponent<Text>();
  text.text = "LEVEL 5";
  text.fontSize = 63;
  RectTransform& hidden = MakeElement(panel.gameObject(), "Hidden", {10, 10});
  hidden.gameObject().SetActive(false);

  GameObject& world = MakeCanvas("World");
  world.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::kWorldSpace;
  // At a scale of 0.01 the canvas is 6 × 10 world units about (3, 0), so x runs from 0 to 6 and y
  // from -5 to 5.
  world.GetComponent<RectTransform>()->sizeDelta = {600, 1000};
  world.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  world.transform().SetPosition({3, 0, 5});
  scene.Start();

  const std::vector<UiElement> elements = UiTree::Collect(scene);
  // The four are the two canvases, the panel and its label; the inactive child is left out.
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].object, &world) << "the world lies under the screen";
  EXPECT_TRUE(elements[0].worldSpace);
  EXPECT_NEAR(elements[0].worldCorners[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(elements[0].worldCorners[2].x, 6.0f, 1e-5f);
  EXPECT_NEAR(elements[0].worldCorners[2].y, 5.0f, 1e-5f);  // upright, about its middle
  EXPECT_EQ(elements[1].object, &canvas);
  const UiElement& drawnPanel = elements[2];
  EXPECT_EQ(drawnPanel.depth, 1);
  EXPECT_EQ(drawnPanel.screenRect, (UiRect{{340, 860}, {400, 200}}));
  EXPECT_EQ(drawnPanel.image->sprite, "panel");
  EXPECT_FLOAT_EQ(drawnPanel.image->fillAmount, 0.25f);
  // The group's alpha multiplies the image's own: 0.5 × 0.8 = 0.4. A drawer can use this colour as
  // it is, without looking up groups.
  EXPECT_FLOAT_EQ(drawnPanel.color.a, 0.4f);
  const UiElement& drawnLabel = elements[3];
  EXPECT_EQ(drawnLabel.text->text, "LEVEL 5");
  EXPECT_EQ(drawnLabel.text->fontSize, 63);
  EXPECT_FALSE(drawnLabel.blocksTouches) << "texts let touches through";
}

}  // namespace
}  // namespace unpark
