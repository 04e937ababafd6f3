#pragma once

// What the window reports to the game loop, already in the game's terms: pointer
// positions in drawable pixels from the bottom-left corner (the frame of
// `Camera::ScreenPointToRay`), so a mouse and a finger look the same. A second finger on
// the screen ends the first one's touch (without a move) and turns both into a pinch, which
// zooms and pans until both have lifted; the mouse wheel zooms about the cursor.

#include "core/types.h"

namespace unpark {

enum class WindowEventKind {
  kPointerDown,
  kPointerDrag,
  kPointerUp,
  kZoom,       // the mouse wheel, or two fingers moving: `scale` about `position`, then `motion`
  kReplayKey,  // R
  kBackKey,    // Esc, or the phone's back button
  kFullscreenKey,  // F11
  kBackground,     // focus lost or minimised
  kForeground,     // back from the background
  kResized,        // the drawable size changed
  kQuit,
  kPointerMove,    // the mouse moving with no button down
  kSecondaryDown,  // the right mouse button going down
  kKey,            // a letter or digit key (`key`, lower case), or Delete/Backspace as '\b'
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::kQuit;
  Vec2 position{0.0f};
  float scale = 1.0f;  // kZoom: how many times closer the view is asked to come
  Vec2 motion{0.0f};   // kZoom: how far the fingers' middle moved, in pixels
  char key = 0;        // kKey
};

}  // namespace unpark
