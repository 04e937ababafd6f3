// The interface as the renderer is handed it: what each image and text of the scene's
// canvases becomes, on the screen and in the world. No GL is needed to check it.

#include "platform/gl/ui_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

// Each test builds a canvas, hangs elements on it and calls Paint, then reads the items in the
// order they would be drawn. No frame is run in between, so a change to a component must show up
// in the very next Paint.
class UiPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Half the reference width: every canvas unit is half a pixel.
    Screen::AddTo(scene).SetSize({540.0f, 960.0f});
    SpriteLook button;
    button.color = {0.5f, 1.0f, 1.0f, 1.0f};
    // Corner and label size are fractions of the drawn height: on an image 100 pixels high they
    // give a radius of 25 and letters of 50.
    button.corner = 0.25f;
    button.label = "GO";
    button.labelSize = 0.5f;
    button.labelColor = {0.0f, 0.0f, 0.0f, 1.0f};
    painter.SetLooks({{"button", button}});
  }

  GameObject& MakeCanvas(bool world) {
    GameObject& object = scene.CreateObject("Canvas");
    auto& canvas = object.AddComponent<Canvas>();
    auto& rect = object.AddComponent<RectTransform>();
    if (world) {
      canvas.renderMode = Canvas::RenderMode::kWorldSpace;
      rect.sizeDelta = {400.0f, 400.0f};
      // Flat on the ground, 100 canvas units a world unit, its middle at (2, 0, 5).
      object.transform().SetPosition({2.0f, 0.0f, 5.0f});
      // This turn lays the canvas's up direction along world z, so an element 100 units up the
      // canvas lies at z = 5 + 1 = 6.
      object.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
      object.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    } else {
      // 540 / 1080 and 960 / 1920 are both 0.5, so the scale is the same whether width or height
      // decides it.
      object.AddComponent<CanvasScaler>().referenceResolution = {1080.0f, 1920.0f};
    }
    return object;
  }

  GameObject& MakeElement(GameObject& parent, Vec2 size, Vec2 position) {
    GameObject& object = scene.CreateObject("Element");
    // With false the element does not hold on to its former world placement but takes on the
    // canvas's scale and turn, which the sizes and corners expected below depend on.
    object.transform().SetParent(&parent.transform(), false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return object;
  }

  // Starts from a fresh list each time, so results of two calls can be compared side by side.
  // Without a camera only screen canvases can yield items.
  std::vector<UiItem> Paint(const Camera* camera = nullptr) {
    UiDrawList list;
    painter.Paint(scene, camera, pressed, list);
    return list.items();
  }

  Scene scene;
  UiPainter painter;
  // The object held down, handed to the painter on each Paint; null means none.
  const GameObject* pressed = nullptr;
};

TEST_F(UiPainterTest, AnImageIsItsSpriteTintedFadedAndFilledWithItsLabel) {
  GameObject& canvas = MakeCanvas(false);
  canvas.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  auto& image = MakeElement(canvas, {400.0f, 200.0f}, {0.0f, 0.0f}).AddComponent<Image>();
  image.sprite = "button";
  image.color = {1.0f, 0.5f, 1.0f, 1.0f};
  image.SetFillAmount(0.5f);
  const std::vector<UiItem> items = Paint();
  ASSERT_EQ(items.size(), 2u);
  const UiDrawRect& rect = items[0].rect;
  ASSERT_EQ(items[0].kind, UiItem::Kind::kRect);
  EXPECT_FALSE(rect.world);
  // 400 × 200 canvas units in the middle of the screen, half of it filled from the left.
  EXPECT_EQ(rect.min, Vec2(170.0f, 430.0f));
  // The whole image would span x from 170 to 370, 200 pixels around the screen's middle at 270.
  // Half filled, it ends at 270, and its height is untouched.
  EXPECT_EQ(rect.max, Vec2(270.0f, 530.0f));
  EXPECT_FLOAT_EQ(rect.cornerRadius, 25.0f);
  // The look's colour times the image's tint, channel by channel: 0.5 × 1, 1 × 0.5, 1 × 1. The
  // alpha of 0.5 comes from the canvas group.
  EXPECT_EQ(rect.color, (Color{0.5f, 0.5f, 1.0f, 0.5f}));
  ASSERT_EQ(items[1].kind, UiItem::Kind::kText);
  const UiDrawText& label = items[1].text;
  EXPECT_EQ(label.text, "GO");
  // The label stays in the middle of the whole image; the middle of the filled part would be x =
  // 220.
  EXPECT_EQ(label.center, Vec2(270.0f, 480.0f));
  EXPECT_FLOAT_EQ(label.pixelHeight, 50.0f);
  // The group's fade reaches the label too, or it would stand out solid on a half-transparent
  // button.
  EXPECT_EQ(label.color, (Color{0.0f, 0.0f, 0.0f, 0.5f}));

  // Held down, the same button is drawn darker, its label as it was.
  pressed = &image.gameObject();
  // Kept in a vector of its own, as `rect` and `label` still refer into `items`.
  const std::vector<UiItem> held = Paint();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_LT(held[0].rect.color.r, rect.color.r);
  EXPECT_LT(held[0].rect.color.b, rect.color.b);
  EXPECT_EQ(held[0].rect.color.a, rect.color.a);
  EXPECT_EQ(held[1].text.color, label.color);

  // A button that cannot be pressed is greyed and faded, held down or not.
  image.gameObject().AddComponent<Button>().interactable = false;
  const std::vector<UiItem> off = Paint();
  ASSERT_EQ(off.size(), 2u);
  EXPECT_LT(off[0].rect.color.r, held[0].rect.color.r);
  EXPECT_LT(off[0].rect.color.a, rect.color.a);
  EXPECT_EQ(off[1].text.color, label.color);
}

TEST_F(UiPainterTest, SpritesWithoutALookAndImagesWithoutASprite) {
  GameObject& canvas = MakeCanvas(false);
  MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f}).AddComponent<Image>();
  MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f}).AddComponent<Image>().sprite = "unheard_of";
  const std::vector<UiItem> items = Paint();
  // Items follow the order in which the elements were made, which tells the two apart below.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].rect.cornerRadius, 0.0f) << "a plain rectangle";
  EXPECT_EQ(items[0].rect.color, Color::White());
  EXPECT_GT(items[1].rect.cornerRadius, 0.0f) << "a rounded stand-in";
}

TEST_F(UiPainterTest, TextGrowsWithTheCanvasScaleAndItsOwnScale) {
  GameObject& canvas = MakeCanvas(false);
  GameObject& element = MakeElement(canvas, {400.0f, 100.0f}, {0.0f, 200.0f});
  auto& text = element.AddComponent<Text>();
  text.text = "LEVEL 3";
  text.fontSize = 60;
  text.color = {1.0f, 0.8f, 0.2f, 1.0f};
  element.transform().SetLocalScale({1.5f, 1.5f, 1.0f});
  const std::vector<UiItem> items = Paint();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text.text, "LEVEL 3");
  // 200 canvas units up is 100 pixels, from 480 to 580. The element's own scale enlarges the
  // letters but does not move their centre.
  EXPECT_EQ(items[0].text.center, Vec2(270.0f, 580.0f));
  EXPECT_FLOAT_EQ(items[0].text.pixelHeight, 45.0f) << "60 units at half a pixel, 1.5 times";
  EXPECT_EQ(items[0].text.color, text.color);
}

// Each element has a single reason not to be drawn. An image without a sprite would otherwise show
// as a white rectangle, so none of them is hidden merely for lacking one.
TEST_F(UiPainterTest, NothingShowsThatIsTransparentEmptyOrInactive) {
  GameObject& canvas = MakeCanvas(false);
  MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f}).AddComponent<Image>().color.a = 0.0f;
  MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f}).AddComponent<Image>().SetFillAmount(0.0f);
  MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f}).AddComponent<Text>();  // no text
  GameObject& shrunk = MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f});
  shrunk.AddComponent<Text>().text = "TAP";
  // The text itself is not empty, but its letters would be zero pixels high.
  shrunk.transform().SetLocalScale(Vec3(0.0f));
  GameObject& hidden = MakeElement(canvas, {100.0f, 100.0f}, {0.0f, 0.0f});
  hidden.AddComponent<Image>();
  hidden.SetActive(false);
  EXPECT_TRUE(Paint().empty());
}

TEST_F(UiPainterTest, AWorldCanvasLiesAtItsWorldCornersWithLettersSizedByTheCamera) {
  GameObject& canvas = MakeCanvas(true);
  GameObject& element = MakeElement(canvas, {200.0f, 100.0f}, {0.0f, 100.0f});
  element.AddComponent<Image>().sprite = "button";
  auto& text = element.AddComponent<Text>();
  text.text = "PERFECT!";
  text.fontSize = 50;
  GameObject& eye = scene.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({2.0f, 10.0f, 0.0f});
  // Pitched 60 degrees down from a height of 10, the view meets the ground at about z = 10 / tan
  // 60° = 5.8, close to the element at z = 6.
  eye.transform().SetEulerAngles({60.0f, 0.0f, 0.0f});
  Camera& camera = eye.AddComponent<Camera>();
  camera.SetPixelSize(540, 960);
  EXPECT_TRUE(Paint(nullptr).empty()) << "no camera, no world";
  const std::vector<UiItem> items = Paint(&camera);
  ASSERT_EQ(items.size(), 3u);  // the rectangle, its sprite's label, the text
  const UiDrawRect& rect = items[0].rect;
  ASSERT_TRUE(rect.world);
  // 2 × 1 world units on the ground, one unit beyond the canvas's middle.
  const Vec3 expected[] = {
      {1.0f, 0.0f, 5.5f}, {3.0f, 0.0f, 5.5f}, {3.0f, 0.0f, 6.5f}, {1.0f, 0.0f, 6.5f}};
  // The corners run around the rectangle, from low x and low z along x first, so the order is
  // checked as well as the places.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(glm::length(rect.corners[static_cast<std::size_t>(i)] - expected[i]), 0.0f, 1e-4f)
        << "corner " << i;
  }
  // For a world rectangle `corners` gives the place, while min and max carry the size that the
  // corner radius is measured against.
  EXPECT_EQ(rect.max - rect.min, Vec2(200.0f, 100.0f)) << "rounded in canvas units";
  const UiDrawText& line = items[2].text;
  ASSERT_EQ(line.text, "PERFECT!");
  ASSERT_TRUE(line.world);
  EXPECT_NEAR(glm::length(line.worldCenter - Vec3(2.0f, 0.0f, 6.0f)), 0.0f, 1e-4f);
  // The letters are made as tall as the camera shows half a world unit...
  const float shown = glm::length(Vec2(camera.WorldToScreenPoint({2.0f, 0.0f, 6.25f})) -
                                  Vec2(camera.WorldToScreenPoint({2.0f, 0.0f, 5.75f})));
  // The font size of 50 at 0.01 is half a world unit, which the two points span around the text's
  // centre. Half a pixel of tolerance leaves room for rounding to a whole height.
  EXPECT_NEAR(line.pixelHeight, shown, 0.5f);
  // ...and each of their pixels steps that much across the ground.
  EXPECT_NEAR(glm::length(line.worldUp) * line.pixelHeight, 0.5f, 1e-4f);
  // The same step sideways as upward keeps the letters' proportions, and its positive x makes the
  // line read towards larger x.
  EXPECT_NEAR(line.worldRight.x * line.pixelHeight, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace unpark
