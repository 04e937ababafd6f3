// The interface drawn in a real GL context (SDL's offscreen driver): a fixed list of
// rectangles and lines of text, in one draw, in its order; a line whose size keeps
// changing is not made again each frame, and is drawn as sharp as ever once it holds still.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_renderer_fixture.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

constexpr Vec2Int kSize{200, 200};

class GlRendererInterfaceTest : public GlRendererFixture<kSize.x, kSize.y> {
 protected:
  // One frame of the interface `paint` lays out, read back.
  Pixels Draw(const std::function<void(UiDrawList&)>& paint) {
    renderer_->SetTopLayer(paint);
    renderer_->Draw(scene_);
    return renderer_->ReadPixels();
  }

  static UiDrawText Line(std::string text, Vec2 center, float height) {
    UiDrawText line;
    line.text = std::move(text);
    line.center = center;
    line.pixelHeight = height;
    line.bold = true;
    return line;
  }

  static int CountNear(const Pixels& image, Vec2Int min, Vec2Int max, Color color) {
    int count = 0;
    for (int y = min.y; y < max.y; ++y) {
      for (int x = min.x; x < max.x; ++x) {
        const Color c = image.At(x, y);
        if (std::abs(c.r - color.r) + std::abs(c.g - color.g) + std::abs(c.b - color.b) < 0.05f)
          ++count;
      }
    }
    return count;
  }

  Scene scene_;
};

TEST_F(GlRendererInterfaceTest, RectanglesAndLettersShareOneDrawAndKeepTheirOrder) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
  const Pixels image = Draw([&](UiDrawList& out) {
    out.Add(UiDrawRect{{20, 20}, {180, 180}, red, 40.0f});
    out.Add(UiDrawRect{{60, 60}, {140, 140}, blue, 0.0f});
    out.Add(Line("HI", {100, 100}, 40.0f));
    out.Add(UiDrawRect{{95, 95}, {105, 105}, green, 0.0f});  // over the letters
  });
  EXPECT_EQ(renderer_->lastStats().uiItems, 4);
  EXPECT_EQ(renderer_->lastStats().uiDrawCalls, 1);
  EXPECT_EQ(image.At(30, 100), red);
  EXPECT_NE(image.At(22, 22), red) << "the rounded corner is cut off";
  EXPECT_EQ(image.At(65, 65), blue);
  EXPECT_GT(CountNear(image, {75, 85}, {125, 115}, Color::White()), 100) << "letters on the blue";
  EXPECT_EQ(image.At(100, 100), green);
}

TEST_F(GlRendererInterfaceTest, APulsingLineIsMadeAtAFewSizesAndSharpOnceStill) {
  const auto at = [&](float height) {
    return Draw([&](UiDrawList& out) { out.Add(Line("TAP TO PLAY", {100, 100}, height)); });
  };
  const Pixels still = at(24.0f);
  EXPECT_EQ(renderer_->lastStats().linesMade, 1);
  Pixels frame;
  int made = 0;
  for (int i = 0; i < 120; ++i) {
    frame = at(24.0f + 8.0f * std::sin(static_cast<float>(i) * 0.21f));
    made += renderer_->lastStats().linesMade;
  }
  // 16 to 32 pixels high is six steps of an eighth.
  EXPECT_LE(made, 8);
  EXPECT_GT(CountNear(frame, {0, 80}, {200, 120}, Color::White()), 50) << "drawn while it pulses";
  for (int i = 0; i < 30; ++i) frame = at(24.0f);
  EXPECT_EQ(frame.rgba, still.rgba) << "sharp again once it holds still";
}

TEST_F(GlRendererInterfaceTest, AFrameOfMoreLinesThanTheTextureHoldsStillDrawsThemAll) {
  const auto two = [&](UiDrawList& out) {
    out.Add(Line("FIRST", {60, 150}, 30.0f));
    out.Add(Line("LAST", {140, 50}, 30.0f));
  };
  const Pixels alone = Draw(two);
  const Pixels crowded = Draw([&](UiDrawList& out) {
    out.Add(Line("FIRST", {60, 150}, 30.0f));
    // Off the screen, but made and packed all the same.
    for (int i = 0; i < 400; ++i) out.Add(Line("line " + std::to_string(i), {-500, -500}, 40.0f));
    out.Add(Line("LAST", {140, 50}, 30.0f));
  });
  EXPECT_EQ(renderer_->lastStats().uiDrawCalls, 1);
  EXPECT_EQ(crowded.rgba, alone.rgba);
}

}  // namespace
}  // namespace unpark
