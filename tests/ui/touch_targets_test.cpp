// Every control of the shipped interface is big enough for a finger: at least 48 dp on
// each side. The reference screen is the scene's own, 1080 × 1920 pixels, a phone 360 dp
// wide (3 pixels a dp), so that is 144 pixels. Controls on world-space canvases (the win
// panel's) are sized by the camera's framing instead and are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace unpark {
namespace {

constexpr float kPixelsPerDp = 3.0f;
constexpr float kSmallestDp = 48.0f;

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* up = object.transform().parent(); up; up = up->parent())
    path = up->gameObject().name() + "/" + path;
  return path;
}

TEST(TouchTargetTest, EveryControlIsAtLeast48DpOnEachSide) {
  MemoryPreferenceStore prefs;
  const GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  ASSERT_EQ(game.ScreenSize(), Vec2(1080.0f, 1920.0f));
  game.ShowDeveloperPanel();  // its buttons are pressed by fingers too
  game.scene().RunFrames(1);

  std::vector<std::string> small;
  int checked = 0;
  for (const Button* button : game.scene().FindObjectsOfType<Button>(true)) {
    const GameObject& object = button->gameObject();
    const auto* rect = object.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << PathOf(object) << " is a button with no place on a canvas";
    const Canvas* canvas = rect->canvas();
    if (!canvas || canvas->renderMode == Canvas::RenderMode::kWorldSpace) continue;
    ++checked;
    const Vec2 size = rect->ScreenRect().size / kPixelsPerDp;
    if (std::min(size.x, size.y) < kSmallestDp)
      small.push_back(PathOf(object) + " is " + std::to_string(static_cast<int>(size.x)) + " x " +
                      std::to_string(static_cast<int>(size.y)) + " dp");
  }
  EXPECT_GT(checked, 20) << "the walk found the interface's controls";
  std::string list;
  for (const std::string& line : small) list += "\n  " + line;
  EXPECT_TRUE(small.empty()) << "controls smaller than 48 dp:" << list;
}

}  // namespace
}  // namespace unpark
