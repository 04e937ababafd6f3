// Every text of the interface, on every screen at once, laid out for a tall and a wide
// window and measured with the game's own font: none runs out of its box or off the screen.

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <tuple>
#include <vector>

#include "environment/camera_controller.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "game/window_game.h"
#include "platform/gl/text_measure.h"
#include "platform/gl/ui_draw_list.h"
#include "platform/gl/ui_painter.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "ui/game_ui_controller.h"
#include "ui/ui_controller.h"

namespace unpark {
namespace {

void ShowAll(Transform& at) {
  at.gameObject().SetActive(true);
  for (int child = 0; child < at.childCount(); ++child) ShowAll(at.GetChild(child));
}

// A window's size, and the level behind the start screen (the panels over the lot are
// sized for it).
class InterfaceTextsTest : public ::testing::TestWithParam<std::tuple<Vec2Int, int>> {};

TEST_P(InterfaceTextsTest, NoTextRunsOutOfItsBoxOrOffTheScreen) {
  const auto [size, level] = GetParam();
  MemoryPreferenceStore store;
  SaveAtLevel(store, level);
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  Scene& scene = game.scene();
  game.RunFrame();
  FrameForWindow(game, size);
  const Camera* camera = CameraController::MainCamera();
  for (Canvas* canvas : scene.FindObjectsOfType<Canvas>(true)) {
    if (!canvas->enabled()) continue;  // the fade: no text
    ShowAll(canvas->transform());
  }
  // The longest words the labels that change get.
  UIController::instance->gameUI->levelText->text = "BONUS LEVEL";

  const WindowGameOptions fonts;
  const std::filesystem::path assets = UNPARK_DEFAULT_ASSETS;
  TextMeasure measure(assets / fonts.font, assets / fonts.boldFont);
  ASSERT_GT(measure.Width("W", 20.0f, true), 0.0f) << "the game's font is missing";
  UiPainter painter;
  painter.SetMeasure([&](const std::string& text, float pixel_height, bool bold) {
    return measure.Width(text, pixel_height, bold);
  });
  UiDrawList list;
  painter.Paint(scene, camera, nullptr, list);
  int texts = 0;
  for (const UiItem& item : list.items()) {
    if (item.kind != UiItem::Kind::kText) continue;
    ++texts;
    const UiDrawText& t = item.text;
    // As wide as the letters come out at the size they are drawn.
    const float width = measure.Width(t.text, t.pixelHeight, t.bold);
    EXPECT_LE(width, t.boxWidth + 0.5f)
        << "\"" << t.text << "\" is " << width << " wide in a box of " << t.boxWidth;
    // Its two ends, on the screen.
    Vec2 left = t.center - Vec2(width * 0.5f, 0.0f);
    Vec2 right = t.center + Vec2(width * 0.5f, 0.0f);
    if (t.world) {
      left = Vec2(camera->WorldToScreenPoint(t.worldCenter - t.worldRight * (width * 0.5f)));
      right = Vec2(camera->WorldToScreenPoint(t.worldCenter + t.worldRight * (width * 0.5f)));
    }
    for (const Vec2 end : {left, right}) {
      EXPECT_TRUE(end.x >= -0.5f && end.x <= static_cast<float>(size.x) + 0.5f && end.y >= 0.0f &&
                  end.y <= static_cast<float>(size.y))
          << "\"" << t.text << "\" reaches (" << end.x << ", " << end.y << ") at " << size.x << "x"
          << size.y;
    }
  }
  EXPECT_GT(texts, 40) << "every screen's texts were laid out";
}

INSTANTIATE_TEST_SUITE_P(Windows, InterfaceTextsTest,
                         ::testing::Combine(::testing::Values(Vec2Int{540, 960}, Vec2Int{960, 540}),
                                            ::testing::Values(0, 10, 32)),
                         [](const auto& param_info) {
                           const Vec2Int size = std::get<0>(param_info.param);
                           return std::to_string(size.x) + "x" + std::to_string(size.y) + "_level" +
                                  std::to_string(std::get<1>(param_info.param));
                         });

}  // namespace
}  // namespace unpark
