// Renders the shipped game in a real GL context (SDL's offscreen driver on EGL, no X
// server) and looks at the pictures: the start screen's title, every live car's paint
// around where the camera puts it, the win panel, the advert after a win. The last pictures stay in
// $TMPDIR/unpark_screenshots for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ad_overlay.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "game/window_game.h"
#include "level/level_objects_spawner.h"
#include "platform/gl/png_file.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"
#include "scene_data/sprite_looks.h"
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

// Where an element of the interface, drawn now, shows on the screen: its centre in pixels
// and the height of its rectangle there (a world-space one through the camera).
struct OnScreen {
  Vec2 center{0.0f};
  float height = 0.0f;
};

std::optional<OnScreen> Find(Scene& scene, std::string_view name) {
  for (const UiElement& element : UiTree::Collect(scene)) {
    if (element.object->name() != name) continue;
    if (!element.worldSpace)
      return OnScreen{element.screenRect.center(), element.screenRect.size.y};
    const Camera* camera = Camera::main(scene);
    if (!camera) return std::nullopt;
    const auto& c = element.worldCorners;
    const Vec3 bottom = camera->WorldToScreenPoint((c[0] + c[1]) * 0.5f);
    const Vec3 top = camera->WorldToScreenPoint((c[2] + c[3]) * 0.5f);
    return OnScreen{(Vec2(bottom) + Vec2(top)) * 0.5f, glm::length(Vec2(top) - Vec2(bottom))};
  }
  return std::nullopt;
}

SpriteLook ShippedSprite(const std::string& name) {
  std::vector<AssetProblem> errors;
  const SpriteLooks::Looks looks = SpriteLooks::Load(UNPARK_DEFAULT_ASSETS, errors);
  EXPECT_TRUE(errors.empty()) << errors.front().Format();
  const auto found = looks.find(name);
  EXPECT_NE(found, looks.end()) << name;
  return found == looks.end() ? SpriteLook{} : found->second;
}

class WindowScreenshotTest : public ::testing::Test {
 protected:
  // Runs `script` on the shipped game in a hidden window and reads back its last frame.
  Pixels Shoot(const std::string& name, const std::string& script, Vec2Int size = {540, 960}) {
    path_ = ShotsDirectory() / (name + ".png");
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    EXPECT_TRUE(build.ok());
    if (!build.ok()) return {};
    game_ = std::move(build.scene);
    WindowGameOptions options;
    options.screenshot = path_;
    options.size = size;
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
  const std::optional<OnScreen> title = Find(game_->scene(), "Title");
  ASSERT_TRUE(title) << "the start canvas's title is not up";
  const SpriteLook badge = ShippedSprite("title");
  ASSERT_FALSE(badge.label.empty());
  const Vec2 box{title->height * 1.5f, title->height * badge.labelSize * 0.5f};
  // The badge is drawn where the camera puts the title, with its letters on it: many
  // pixels of the letters' colour, but not a block of it.
  const int letters = CountNear(image, title->center, box, badge.labelColor, 0.1f);
  EXPECT_GT(letters, 300) << path_;
  EXPECT_LT(letters, static_cast<int>(box.x * box.y * 4.0f * 0.7f)) << path_;
  EXPECT_GT(CountNear(image, title->center, box, badge.color, 0.1f), 300) << path_;
}

TEST_F(WindowScreenshotTest, EachLiveCarShowsItsPaintWhereTheCameraPutsIt) {
  // Past the tutorial levels, whose tutorial greys every car but the one it points at.
  store_.SetString("settings_current_level_id", "2");
  store_.SetString("settings_actual_level_id", "2");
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

TEST_F(WindowScreenshotTest, AWideWindowStillShowsEveryLiveCar) {
  store_.SetString("settings_current_level_id", "2");
  store_.SetString("settings_actual_level_id", "2");
  const Pixels image = Shoot("level_wide", "press play\nwait 1.5\n", {960, 540});
  ASSERT_EQ(image.size, Vec2Int(960, 540)) << path_;
  ASSERT_GT(game_->LiveCarCount(), 0);
  for (int i = 0; i < game_->LiveCarCount(); ++i) {
    const std::optional<Vec2> at = game_->CarScreenPoint(i);
    ASSERT_TRUE(at) << "car " << i << " is off the screen";
    EXPECT_TRUE(at->x >= 0 && at->x < 960 && at->y >= 0 && at->y < 540)
        << "car " << i << " at (" << at->x << ", " << at->y << ") in " << path_;
    const Color paint = LevelObjectsSpawner::GetCar(i)->BodyColor();
    EXPECT_GT(CountNear(image, *at, {20.0f, 20.0f}, paint, 0.12f), 20)
        << "car " << i << " at (" << at->x << ", " << at->y << ") in " << path_;
  }
}

TEST_F(WindowScreenshotTest, TheWinShowsTheWinPanel) {
  const Pixels image = Shoot("win", "press play\nautoplay\nwait 1.2\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  EXPECT_EQ(game_->LiveCarCount(), 0);
  const std::optional<OnScreen> headline = Find(game_->scene(), "Perfect");
  ASSERT_TRUE(headline) << "the win canvas's headline is not up";
  Color color = Color::White();
  for (const UiElement& element : UiTree::Collect(game_->scene())) {
    if (element.object->name() == "Perfect" && element.text) color = element.text->color;
  }
  color.a = 1.0f;
  const Vec2 box{headline->height * 2.0f, headline->height * 0.4f};
  EXPECT_GT(CountNear(image, headline->center, box, color, 0.1f), 300) << path_;
}

TEST_F(WindowScreenshotTest, TheAdvertAfterAWinCoversEverything) {
  const Pixels image = Shoot("ad", "press play\nautoplay\nwait 4\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  ASSERT_TRUE(nlohmann::json::parse(game_->StateJson())["adShowing"])
      << "the interstitial is not up: " << game_->StateJson();
  const Vec2 size{image.size};
  // The label across the top of the card, in its own colour.
  const Vec2 label = size * 0.5f + Vec2(0.0f, 80.0f);
  EXPECT_GT(CountNear(image, label, {200.0f, 20.0f}, AdOverlay::kLabel, 0.1f), 400) << path_;
  // The close box in the top-right corner.
  const UiRect close = AdOverlay(game_->scene()).CloseBox();
  EXPECT_GT(close.min.x, size.x * 0.75f);
  EXPECT_GT(close.min.y, size.y * 0.85f);
  EXPECT_GT(CountNear(image, close.center(), close.size * 0.45f, AdOverlay::kCloseBox, 0.05f),
            static_cast<int>(close.size.x * close.size.y * 0.3f))
      << path_;
  // Above and below the card the game lies under a dark backdrop, the win panel too.
  for (const Vec2 at : {Vec2(size.x * 0.5f, size.y * 0.15f), Vec2(size.x * 0.5f, size.y * 0.8f)}) {
    EXPECT_GT(CountNear(image, at, {200.0f, 40.0f}, Color{0.0f, 0.0f, 0.0f, 1.0f}, 0.16f),
              static_cast<int>(401 * 81 * 0.98))
        << "not dimmed around (" << at.x << ", " << at.y << ") in " << path_;
  }
}

// The element named `name` as it is drawn now; none when it is not up.
std::optional<UiElement> Element(Scene& scene, std::string_view name) {
  for (const UiElement& element : UiTree::Collect(scene)) {
    if (element.object->name() == name && !element.worldSpace) return element;
  }
  return std::nullopt;
}

// A sprite's colour as it shows over whatever lies beneath (close enough for its alpha).
Color Opaque(Color color) {
  color.a = 1.0f;
  return color;
}

void PutAtLevel(MemoryPreferenceStore& store, int level, int coins) {
  store.SetString("settings_current_level_id", std::to_string(level));
  store.SetString("settings_actual_level_id", std::to_string(level));
  store.SetString("settings_total_coins_count_id", std::to_string(coins));
}

TEST_F(WindowScreenshotTest, TheStoreShowsItsCardItsTrailsAndTheBalance) {
  // Enough for every trail, so none of them is greyed.
  PutAtLevel(store_, 2, 600);
  const Pixels image = Shoot("store", "press play\nwait 2\npress store\nwait 0.5\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  const std::optional<UiElement> card = Element(game_->scene(), "Card");
  ASSERT_TRUE(card) << "the store's card is not up";
  // Its left margin, where nothing lies on it.
  const UiRect& r = card->screenRect;
  const Vec2 margin{r.min.x + r.size.x * 0.03f, r.center().y};
  EXPECT_GT(CountNear(image, margin, {r.size.x * 0.01f, r.size.y * 0.1f},
                      Opaque(ShippedSprite("card").color), 0.05f),
            static_cast<int>(r.size.x * 0.02f * r.size.y * 0.2f * 0.9f))
      << path_;
  int previews = 0;
  for (const UiElement& element : UiTree::Collect(game_->scene())) {
    if (element.object->name() != "Preview") continue;
    ++previews;
    const Color paint = ShippedSprite(element.image->sprite).color;
    const Vec2 half = element.screenRect.size * 0.3f;
    EXPECT_GT(CountNear(image, element.screenRect.center(), half, paint, 0.05f),
              static_cast<int>(half.x * half.y * 4.0f * 0.9f))
        << element.image->sprite << " in " << path_;
  }
  EXPECT_EQ(previews, 6);
  const std::optional<UiElement> balance = Element(game_->scene(), "Amount");
  ASSERT_TRUE(balance);
  EXPECT_EQ(balance->text->text, "600");
  EXPECT_GT(CountNear(image, balance->screenRect.center(), balance->screenRect.size * 0.5f,
                      Opaque(balance->text->color), 0.1f),
            150)
      << path_;
}

TEST_F(WindowScreenshotTest, TheSettingsToggleShowItsLabelAndItsState) {
  PutAtLevel(store_, 2, 0);
  const Pixels image =
      Shoot("settings", "press play\nwait 2\npress settings\npress settings_sound\nwait 0.5\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  for (const char* label : {"SoundLabel", "VibrationLabel"}) {
    const std::optional<UiElement> text = Element(game_->scene(), label);
    ASSERT_TRUE(text) << label;
    const Vec2 half{text->screenRect.size.x * 0.5f, text->screenRect.size.y * 0.3f};
    const int letters = CountNear(image, text->screenRect.center(), half, Color::White(), 0.1f);
    EXPECT_GT(letters, 150) << label << " in " << path_;
    EXPECT_LT(letters, static_cast<int>(half.x * half.y * 4.0f * 0.6f)) << label;
  }
  // Sound was turned off, vibration is on: each pill in its own state's colour.
  for (const auto& [name, sprite] :
       {std::pair{"SoundToggle", "toggle_off"}, std::pair{"VibrationToggle", "toggle_on"}}) {
    const std::optional<UiElement> toggle = Element(game_->scene(), name);
    ASSERT_TRUE(toggle) << name;
    const Vec2 beside{toggle->screenRect.min.x + toggle->screenRect.size.x * 0.2f,
                      toggle->screenRect.center().y};
    EXPECT_GT(CountNear(image, beside, {4.0f, 10.0f}, ShippedSprite(sprite).color, 0.05f), 150)
        << name << " in " << path_;
  }
}

TEST_F(WindowScreenshotTest, TheTutorialHandIsDrawnWhereItPoints) {
  const Pixels image = Shoot("tutorial", "press play\nwait 2.2\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  const std::optional<UiElement> hand = Element(game_->scene(), "Pointer");
  ASSERT_TRUE(hand) << "the tutorial overlay is not up";
  ASSERT_GT(hand->color.a, 0.9f) << "the hand is fading at the moment of the shot";
  const UiRect& r = hand->screenRect;
  // The white disc around the hand's outline.
  const int disc = CountNear(image, r.center(), r.size * 0.4f, Color::White(), 0.12f);
  EXPECT_GT(disc, static_cast<int>(r.size.x * r.size.y * 0.64f * 0.4f)) << path_;
}

TEST_F(WindowScreenshotTest, TheGameOpensFromBlack) {
  const Pixels image = Shoot("fade", "frames 1\n");
  ASSERT_EQ(image.size, Vec2Int(540, 960)) << path_;
  const Vec2 size{image.size};
  EXPECT_GT(CountNear(image, size * 0.5f, size * 0.45f, Color{0.0f, 0.0f, 0.0f, 1.0f}, 0.1f),
            static_cast<int>(size.x * size.y * 0.81f * 0.98f))
      << path_;
}

// The largest lot, at a phone's shape and a wide window's: every HUD button lies wholly on
// the screen and on no car, and the balance shows its coin.
class HudPlacementTest : public WindowScreenshotTest,
                         public ::testing::WithParamInterface<Vec2Int> {};

TEST_P(HudPlacementTest, TheHudKeepsToTheEdgesClearOfTheLot) {
  const Vec2Int size = GetParam();
  PutAtLevel(store_, 29, 0);
  const std::string name = "hud_" + std::to_string(size.x) + "x" + std::to_string(size.y);
  const Pixels image = Shoot(name, "press play\nwait 2\n", size);
  ASSERT_EQ(image.size, size) << path_;
  const UiRect screen{{0.0f, 0.0f}, Vec2(size)};
  int buttons = 0;
  for (const UiElement& element : UiTree::Collect(game_->scene())) {
    if (element.canvas->gameObject().name() != "HUD" || !element.blocksTouches) continue;
    if (element.object->name() == "ReplayButton") continue;  // away until a car is moved
    ++buttons;
    const UiRect& r = element.screenRect;
    EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max() - Vec2(0.5f)))
        << element.object->name() << " leaves the screen in " << path_;
    for (int i = 0; i < game_->LiveCarCount(); ++i) {
      const std::optional<Vec2> car = game_->CarScreenPoint(i);
      if (!car) continue;
      EXPECT_FALSE(r.Contains(*car)) << element.object->name() << " covers car " << i;
    }
  }
  EXPECT_EQ(buttons, 8) << "skip, hammer, remover, store, settings, undo, hint, topdown";
  const std::optional<UiElement> coin = Element(game_->scene(), "CoinIcon");
  ASSERT_TRUE(coin);
  EXPECT_GT(CountNear(image, coin->screenRect.center(), coin->screenRect.size * 0.25f,
                      ShippedSprite("coin").insetColor, 0.08f),
            static_cast<int>(coin->screenRect.size.x * coin->screenRect.size.y * 0.25f * 0.8f))
      << path_;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudPlacementTest,
                         ::testing::Values(Vec2Int{540, 960}, Vec2Int{960, 540}),
                         [](const auto& shape) {
                           return std::to_string(shape.param.x) + "x" +
                                  std::to_string(shape.param.y);
                         });

}  // namespace
}  // namespace unpark
