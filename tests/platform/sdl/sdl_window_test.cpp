// The window turns SDL's mouse, touch, key and window events into the game's own, with
// pointer positions in drawable pixels from the bottom-left corner.

#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace unpark {
namespace {

// Opens an offscreen window of 200 by 400, feeds made-up SDL events into SDL's queue and collects
// what the window makes of them. Pushed events wait in the queue until Poll, so a test can line up
// a whole gesture and check the outcome at once.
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
    // Relies on Open leaving its GL context current on this thread. The pushed events carry this
    // id, as real ones for the window would.
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  }

  void Push(SDL_Event event) { SDL_PushEvent(&event); }
  // SDL_Event is a union, so the member filled in has to be the one that belongs to the type. The
  // state field stays 0 even for a press or a drag, and pushed events do not change SDL's own
  // mouse state: the window must remember from the press that the button is down.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion = SDL_MouseMotionEvent{type, 0, windowId_, 0, 0, x, y, 0, 0};
    } else {
      e.button = SDL_MouseButtonEvent{type, 0, windowId_, 0, button, 0, 1, 0, x, y};
    }
    Push(e);
  }
  // SDL gives touch positions as fractions of the window, from the top-left corner: 0.5 and 0.25
  // are 100 across and 100 down here, which the window reports as (100, 300).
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
    // Emptied first, so a test gets the events of this poll alone.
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
  // Six events go in and three come out: the hover, the right button and the move after the lift
  // leave no trace. Heights are turned over, so 30 from the top becomes 400 - 30 = 370.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, WindowEventKind::kPointerDown);
  EXPECT_EQ(events[0].position, Vec2(10, 370));
  EXPECT_EQ(events[1].kind, WindowEventKind::kPointerDrag);
  EXPECT_EQ(events[1].position, Vec2(20, 340));
  EXPECT_EQ(events[2].kind, WindowEventKind::kPointerUp);
  EXPECT_EQ(events[2].position, Vec2(25, 300));
}

TEST_F(SdlWindowTest, OneFingerTouchesAndTwoPinchUntilBothLift) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // a second pointer while the finger is down
  // This finger lands at (100, 100) while the first is at (100, 200), so the pinch starts 100
  // pixels wide with its middle at (100, 150).
  Finger(SDL_FINGERDOWN, 8, 0.5f, 0.75f);
  Finger(SDL_FINGERMOTION, 8, 0.5f, 0.875f);  // 100 pixels apart, now 150
  Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);   // the middle moves
  Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
  Finger(SDL_FINGERUP, 8, 0.5f, 0.875f);
  Finger(SDL_FINGERMOTION, 7, 0.75f, 0.25f);  // one finger still down: still the pinch's
  Finger(SDL_FINGERUP, 7, 0.75f, 0.25f);
  Finger(SDL_FINGERDOWN, 9, 0.25f, 0.25f);  // then a touch again
  const std::vector<WindowEvent> events = Poll();
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, WindowEventKind::kPointerDown);
  EXPECT_EQ(events[0].position, Vec2(100, 300));
  EXPECT_EQ(events[1].kind, WindowEventKind::kPointerDrag);
  // The second finger ends the first one's touch where it is, with no move.
  EXPECT_EQ(events[2].kind, WindowEventKind::kPointerUp);
  EXPECT_EQ(events[2].position, Vec2(100, 200));
  // The second finger has moved to (100, 50): the width goes from 100 to 150, a scale of 1.5, and
  // the middle from (100, 150) to (100, 125), a motion of (0, -25). The position reported is the
  // new middle.
  EXPECT_EQ(events[3].kind, WindowEventKind::kZoom);
  EXPECT_FLOAT_EQ(events[3].scale, 1.5f);
  EXPECT_EQ(events[3].position, Vec2(100, 125));
  EXPECT_EQ(events[3].motion, Vec2(0, -25));
  EXPECT_EQ(events[4].kind, WindowEventKind::kZoom);
  EXPECT_EQ(events[4].motion, Vec2(25, 0));
  // Once one finger has lifted, the pinch gives just one more zoom and no drag; pointer events
  // start again with finger 9, after both have gone.
  EXPECT_EQ(events[5].kind, WindowEventKind::kZoom);
  EXPECT_EQ(events[6].kind, WindowEventKind::kPointerDown);
  EXPECT_EQ(events[6].position, Vec2(50, 300));
}

TEST_F(SdlWindowTest, TheWheelZoomsAboutTheCursor) {
  // Zero notches must produce no event, hence two results from three pushes.
  for (const int notches : {2, -1, 0}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId_;
    e.wheel.y = notches;
    e.wheel.mouseX = 40;
    e.wheel.mouseY = 100;
    Push(e);
  }
  const std::vector<WindowEvent> events = Poll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, WindowEventKind::kZoom);
  EXPECT_EQ(events[0].position, Vec2(40, 300));
  EXPECT_GT(events[0].scale, 1.0f);
  EXPECT_LT(events[1].scale, 1.0f);
  // Zooming is multiplicative per notch: two in and then one out twice has to return to the
  // starting size.
  EXPECT_NEAR(events[0].scale * events[1].scale * events[1].scale, 1.0f, 1e-5f);
}

TEST_F(SdlWindowTest, KeysAndFocusBecomeTheGamesOwnEvents) {
  Key(SDLK_r);
  Key(SDLK_r, true);  // a held key repeats nothing
  Key(SDLK_ESCAPE);
  Key(SDLK_F11);
  Key(SDLK_a);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  std::vector<WindowEventKind> kinds;
  for (const WindowEvent& event : Poll()) kinds.push_back(event.kind);
  // Ten pushes give six events. Losing focus and being minimized count as one step into the
  // background, restoring and regaining focus as one step back, and the repeated R and the unused
  // A are dropped.
  EXPECT_EQ(kinds, (std::vector<WindowEventKind>{
                       WindowEventKind::kReplayKey, WindowEventKind::kBackKey,
                       WindowEventKind::kFullscreenKey, WindowEventKind::kBackground,
                       WindowEventKind::kForeground, WindowEventKind::kQuit}));
}

}  // namespace
}  // namespace unpark
