#pragma once

// What the window reports to the game loop, already in the game's terms: pointer
// positions in drawable pixels from the bottom-left corner (the frame of
// `Camera::ScreenPointToRay`), so a mouse and a finger look the same.

#include "core/types.h"

namespace unpark {

enum class WindowEventKind {
  kPointerDown,
  kPointerDrag,
  kPointerUp,
  kReplayKey,      // R
  kBackKey,        // Esc, or the phone's back button
  kFullscreenKey,  // F11
  kBackground,     // focus lost or minimised
  kForeground,     // back from the background
  kResized,        // the drawable size changed
  kQuit,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::kQuit;
  Vec2 position{0.0f};
};

}  // namespace unpark
