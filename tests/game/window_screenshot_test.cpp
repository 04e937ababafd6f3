// Renders the shipped game in a real GL context (SDL's offscreen driver on EGL, no X
// server) and looks at the pictures: the start screen's title, every live car's paint
// around where the camera puts it, the win panel. The last pictures stay in
// $TMPDIR/unpark_screenshots for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/panel_layout.h"
#include "game/script_runner.h"
#include "game/window_game.h"
#include "level/level_objects_spawner.h"
#include "platform/gl/png_file.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

fs::path ShotsDirectory() {
  const fs::path dir = fs::temp_directory_path() / "unpark_screenshots";
  fs::create_directories(dir);
  return dir;
}

float Distance(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels within `tolerance` of `color` in the box around `center` (all in pixels).
int CountNear(const Pixels& image, Vec2 center, Vec2 half, Color color, float tolerance) {
  int count = 0;
  for (int y = static_cast<int>(center.y - half.y); y <= static_cast<int>(center.y + half.y); ++y) {
    for (int x = static_cast<int>(center.x - half.x); x <= static_cast<int>(center.x + half.x);
         ++x) {
      if (Distance(image.At(x, y), color) <= tolerance) ++count;
    }
  }
  return count;
}

// The text element of a panel with the largest letters: its headline.
PanelElement Headline(const std::string& panel_object) {
  std::vector<AssetProblem> errors;
  PanelElement best;
  for (const PanelLook& panel : PanelLayout::Load(UNPARK_DEFAULT_ASSETS, errors)) {
    if (panel.object != panel_object) continue;
    for (const PanelElement& element : panel.elements) {
      if (element.isText && element.textSize > best.textSize) best = element;
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front().Format();
  return best;
}

class WindowScreenshotTest : public ::testing::Test {
 protected:
  // Runs `script` on the shipped game in a hidden window and reads back its last frame.
  Pixels Shoot(const std::string& name, const std::string& script) {
    path_ = ShotsDirectory() / (name + ".png");
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    EXPECT_TRUE(build.ok());
    if (!build.ok()) return {};
    game_ = std::move(build.scene);
    WindowGameOptions options;
    options.screenshot = path_;
    WindowGame::Opened opened = WindowGame::Open(*game_, UNPARK_DEFAULT_ASSETS, options);
    EXPECT_TRUE(opened.game) << opened.error;
    if (!opened.game) return {};
    std::ostringstream out;
    ScriptRunner runner(*opened.game, log_, out);
    const ScriptParseResult parsed = ParseScript(script);
    EXPECT_TRUE(parsed.ok());
    const ScriptOutcome outcome = runner.Run(parsed.commands);
    EXPECT_EQ(outcome.status, ScriptStatus::kFinished) << outcome.message << "\n" << out.str();
    EXPECT_EQ(opened.game->Finish(0), 0);
    window_ = std::move(opened.game);
    return PngFile::Read(path_);
  }

  void TearDown() override {
    window_.reset();
    game_.reset();
  }

  MemoryPreferenceStore store_;
  LogCapture log_;
  fs::path path_;
  std::unique_ptr<GameScene> game_;
  std::unique_ptr<WindowGame> window_;
};

TEST_F(WindowScreenshotTest, TheStartScreenShowsTheTitle) {
  const Pixels image = Shoot("start", "wait 2.5\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  const PanelElement title = Headline("/UI/StartPanel");
  ASSERT_FALSE(title.text.empty());
  const Vec2 at = title.at * Vec2(image.size);
  const float letters = title.textSize * static_cast<float>(image.size.x);
  // The letters are drawn, in their colour, where the layout puts them.
  EXPECT_GT(CountNear(image, at, {letters * 2.0f, letters * 0.5f}, title.color, 0.1f), 800)
      << path_;
  EXPECT_LT(CountNear(image, at, {letters * 2.0f, letters * 0.5f}, title.color, 0.1f),
            static_cast<int>(letters * letters * 4.0f * 0.9f))
      << "a block of one colour is not a title";
}

TEST_F(WindowScreenshotTest, EachLiveCarShowsItsPaintWhereTheCameraPutsIt) {
  const Pixels image = Shoot("level", "press play\nwait 1.5\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  ASSERT_GT(game_->LiveCarCount(), 0);
  for (int i = 0; i < game_->LiveCarCount(); ++i) {
    const std::optional<Vec2> at = game_->CarScreenPoint(i);
    ASSERT_TRUE(at) << "car " << i << " is off the screen";
    const Color paint = LevelObjectsSpawner::GetCar(i)->BodyColor();
    // Lit faces come out a little lighter or darker than the paint itself.
    EXPECT_GT(CountNear(image, *at, {30.0f, 30.0f}, paint, 0.12f), 40)
        << "car " << i << " at (" << at->x << ", " << at->y << ") in " << path_;
  }
}

TEST_F(WindowScreenshotTest, TheWinShowsTheWinPanel) {
  const Pixels image = Shoot("win", "press play\nautoplay\nwait 0.8\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  EXPECT_EQ(game_->LiveCarCount(), 0);
  const PanelElement headline = Headline("/UI/WinPanel");
  ASSERT_FALSE(headline.text.empty());
  const Vec2 at = headline.at * Vec2(image.size);
  const float letters = headline.textSize * static_cast<float>(image.size.x);
  EXPECT_GT(CountNear(image, at, {letters * 2.5f, letters * 0.5f}, headline.color, 0.1f), 800)
      << path_;
}

}  // namespace
}  // namespace unpark
