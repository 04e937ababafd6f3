// The window turns SDL's mouse, touch, key and window events into the game's own, with
// pointer positions in drawable pixels from the bottom-left corner.

#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace unpark {
namespace {

// Opens a 200 by 400 offscreen window and feeds it through SDL's real event queue, so the tests
// cover the same PollEvents path as live input. Each helper builds one raw SDL event and queues
// it; Poll then returns what the window made of them.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowConfig config;
    config.offscreen = true;
    config.size = {200, 400};
    SdlWindow::Opened opened = SdlWindow::Open(config);
    ASSERT_TRUE(opened.window) << opened.error;
    window_ = std::move(opened.window);
    window_->PollEvents(events_);  // whatever opening the window queued
    events_.clear();
    // Relies on Open leaving the window's GL context current. The id goes into each synthetic
    // event, as SDL would fill it in.
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  }

  // SDL copies the event into its queue, so the local one may go away.
  void Push(SDL_Event event) { SDL_PushEvent(&event); }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion = SDL_MouseMotionEvent{type, 0, windowId_, 0, 0, x, y, 0, 0};
    } else {
      // The state field stays 0 even for a press, so only the event type tells press from release.
      e.button = SDL_MouseButtonEvent{type, 0, windowId_, 0, button, 0, 1, 0, x, y};
    }
    Push(e);
  }
  // SDL gives finger positions as fractions of the window from the top-left corner, not as pixels.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.tfinger = SDL_TouchFingerEvent{type, 0, 1, id, x, y, 0, 0, 1, windowId_};
    Push(e);
  }
  void Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.windowID = windowId_;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    Push(e);
  }
  void Window(Uint8 what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId_;
    e.window.event = what;
    Push(e);
  }
  std::vector<WindowEvent> Poll() {
    events_.clear();
    window_->PollEvents(events_);
    return events_;
  }

  std::unique_ptr<SdlWindow> window_;
  std::vector<WindowEvent> events_;
  Uint32 windowId_ = 0;
};

TEST_F(SdlWindowTest, TheLeftButtonIsAFingerMeasuredFromTheBottom) {
  ASSERT_EQ(window_->drawableSize(), Vec2Int(200, 400));
  Mouse(SDL_MOUSEMOTION, 5, 5);  // hovering is no touch
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 30);
  Mouse(SDL_MOUSEMOTION, 20, 60);
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONUP, 25, 100);
  Mouse(SDL_MOUSEMOTION, 30, 100);  // after the lift
  const std::vector<WindowEvent> events = Poll();
  // Six events go in and three come out: the hover, the right button and the motion after the lift
  // are dropped.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, WindowEventKind::kPointerDown);
  // SDL counts y from the top, so 30 becomes 400 - 30 = 370.
  EXPECT_EQ(events[0].position, Vec2(10, 370));
  EXPECT_EQ(events[1].kind, WindowEventKind::kPointerDrag);
  EXPECT_EQ(events[1].position, Vec2(20, 340));
  EXPECT_EQ(events[2].kind, WindowEventKind::kPointerUp);
  EXPECT_EQ(events[2].position, Vec2(25, 300));
}

TEST_F(SdlWindowTest, OnlyTheFirstFingerCountsUntilItLifts) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
  Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // a second pointer while the finger is down
  // Lifting the ignored finger must not end the touch that finger 7 still holds.
  Finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
  Finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  const std::vector<WindowEvent> events = Poll();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, WindowEventKind::kPointerDown);
  // x is 0.5 * 200 = 100, and y is 400 - 0.25 * 400 = 300.
  EXPECT_EQ(events[0].position, Vec2(100, 300));
  EXPECT_EQ(events[1].position, Vec2(100, 200));
  EXPECT_EQ(events[2].kind, WindowEventKind::kPointerUp);
  EXPECT_EQ(events[2].position, Vec2(150, 200));
}

TEST_F(SdlWindowTest, KeysAndFocusBecomeTheGamesOwnEvents) {
  Key(SDLK_r);
  Key(SDLK_r, true);  // a held key repeats nothing
  Key(SDLK_ESCAPE);
  Key(SDLK_F11);
  // A key the game has no use for yields no event.
  Key(SDLK_a);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
  Window(SDL_WINDOWEVENT_RESTORED);
  // The restore has already brought the game to the foreground, so gaining focus adds no second
  // event. Ten events in all give six.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  std::vector<WindowEventKind> kinds;
  for (const WindowEvent& event : Poll()) kinds.push_back(event.kind);
  EXPECT_EQ(kinds, (std::vector<WindowEventKind>{
                       WindowEventKind::kReplayKey, WindowEventKind::kBackKey,
                       WindowEventKind::kFullscreenKey, WindowEventKind::kBackground,
                       WindowEventKind::kForeground, WindowEventKind::kQuit}));
}

}  // namespace
}  // namespace unpark
