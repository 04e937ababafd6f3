// The window's loop takes the player's mouse through the same path as the runner: the
// game scene's pointer events, delivered on the next frame, where a click on an interface
// button presses it and a press elsewhere goes to the field. While an advert shows, the
// window's presses are the advert's: only one on its close box closes it.

#include "game/window_game.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/game_controller.h"
#include "game/ad_overlay.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "input/ui_touch_handler.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

class WindowGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A real window, without a display server: SDL's offscreen driver, asked for by name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build.ok());
    game_ = std::move(build.scene);
    WindowGame::Opened opened = WindowGame::Open(*game_, UNPARK_DEFAULT_ASSETS, options_);
    ASSERT_TRUE(opened.game) << opened.error;
    window_ = std::move(opened.game);
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  }
  void TearDown() override {
    window_.reset();
    game_.reset();
  }

  // A left-button click at a screen point (pixels from the bottom-left), then the window
  // closes; the loop handles both in one go.
  void ClickAndQuit(Vec2 at) { PressAndQuit(at, at); }
  // The same with the button going down at one point and coming up at another.
  void PressAndQuit(Vec2 down, Vec2 up) {
    const Vec2 size = window_->ScreenSize();
    for (const auto& [type, at] :
         {std::pair{Uint32{SDL_MOUSEBUTTONDOWN}, down}, std::pair{Uint32{SDL_MOUSEBUTTONUP}, up}}) {
      const int x = static_cast<int>(at.x), y = static_cast<int>(size.y - at.y);
      SDL_Event e{};
      e.button = SDL_MouseButtonEvent{type, 0, windowId_, 0, SDL_BUTTON_LEFT, 0, 1, 0, x, y};
      SDL_PushEvent(&e);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(window_->Play(), 0);
  }
  void RunSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) game_->RunFrame();
  }

  WindowGameOptions options_;
  MemoryPreferenceStore store_;
  std::unique_ptr<GameScene> game_;
  std::unique_ptr<WindowGame> window_;
  Uint32 windowId_ = 0;
};

TEST_F(WindowGameTest, AClickOnTheStartScreenPressesPlay) {
  ASSERT_TRUE(GameController::StartStage());
  ClickAndQuit(window_->ScreenSize() * 0.5f);
  game_->RunFrame();
  EXPECT_FALSE(GameController::StartStage());
  RunSeconds(1.5f);
  EXPECT_GT(game_->LiveCarCount(), 0);
}

TEST_F(WindowGameTest, APressOnACarGoesToTheField) {
  ASSERT_TRUE(game_->PressButton("play"));
  RunSeconds(1.5f);
  ASSERT_TRUE(game_->InputEnabled());
  const std::optional<Vec2> car = game_->CarScreenPoint(0);
  ASSERT_TRUE(car);
  // STATE tells a driver of the game where to touch each car.
  const auto screen = nlohmann::json::parse(game_->StateJson())["cars"][0]["screen"];
  ASSERT_TRUE(screen.is_array()) << screen;
  EXPECT_FLOAT_EQ(screen[0].get<float>(), car->x);
  EXPECT_FLOAT_EQ(screen[1].get<float>(), car->y);
  // Down and up in one place: a press on the car, no swipe.
  ClickAndQuit(*car);
  auto* touch = game_->scene().FindObjectOfType<UITouchHandler>();
  ASSERT_NE(touch, nullptr);
  game_->RunFrame();
  EXPECT_FALSE(touch->isMouseDown()) << "the release came too";
  EXPECT_NE(touch->dragData().Movable, nullptr) << "the press picked the car under the pointer";
}

// A hidden window that draws only the frame it ends on, so the seconds up to the advert
// pass quickly.
class WindowGameAdvertTest : public WindowGameTest {
 protected:
  WindowGameAdvertTest() {
    options_.screenshot = std::filesystem::temp_directory_path() / "unpark_window_advert.png";
  }
  bool AdShowing() const { return nlohmann::json::parse(game_->StateJson())["adShowing"]; }
};

TEST_F(WindowGameAdvertTest, OnlyAPressOnTheCloseBoxClosesTheAdvert) {
  // The interstitial comes up 3 s after the win.
  LogCapture log;
  std::ostringstream out;
  ScriptRunner runner(*window_, log, out);
  const ScriptOutcome outcome = runner.Run(ParseScript("press play\nautoplay\nwait 4\n").commands);
  ASSERT_EQ(outcome.status, ScriptStatus::kFinished) << outcome.message << "\n" << out.str();
  ASSERT_TRUE(AdShowing()) << "no interstitial after the win";

  const Vec2 close = AdOverlay(game_->scene()).CloseBox().center();
  const Vec2 middle = window_->ScreenSize() * 0.5f;
  struct Miss {
    const char* what;
    Vec2 down, up;
  };
  for (const Miss& miss : {Miss{"a press in the middle", middle, middle},
                           Miss{"a press slid off the close box", close, middle},
                           Miss{"a press slid onto the close box", middle, close}}) {
    PressAndQuit(miss.down, miss.up);
    RunSeconds(0.1f);
    EXPECT_TRUE(AdShowing()) << miss.what << " closed the advert";
  }
  ClickAndQuit(close);
  RunSeconds(0.1f);
  EXPECT_FALSE(AdShowing()) << "the close box did not close the advert";
}

}  // namespace
}  // namespace unpark
