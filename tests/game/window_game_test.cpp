// The window's loop takes the player's mouse through the same path as the runner: the
// game scene's pointer events, delivered on the next frame, where a click on an interface
// button presses it and a press elsewhere goes to the field.

#include "game/window_game.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "input/ui_touch_handler.h"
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
    WindowGame::Opened opened = WindowGame::Open(*game_, UNPARK_DEFAULT_ASSETS, {});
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
  void ClickAndQuit(Vec2 at) {
    const Vec2 size = window_->ScreenSize();
    const int x = static_cast<int>(at.x), y = static_cast<int>(size.y - at.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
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
  // Down and up in one place: a press on the car, no swipe.
  ClickAndQuit(*car);
  auto* touch = game_->scene().FindObjectOfType<UITouchHandler>();
  ASSERT_NE(touch, nullptr);
  game_->RunFrame();
  EXPECT_FALSE(touch->isMouseDown()) << "the release came too";
  EXPECT_NE(touch->dragData().Movable, nullptr) << "the press picked the car under the pointer";
}

}  // namespace
}  // namespace unpark
