#pragma once

// The headless runner's script language: one command a line, blank lines and lines whose
// first character (after spaces) is '#' ignored.
//
//   frames N              run N frames
//   wait S                run frames for S seconds of game time
//   press NAME            press a named interface button
//   back                  the phone's Back (Esc): ends the script where it leaves the game
//   tap X Y               press and release at a screen point (pixels, origin bottom-left)
//   drag X1 Y1 X2 Y2 [S]  press, drag along the line over S seconds (0.2 by default), release
//   zoom F [X Y]          zoom the view F times closer (below 1: back out) about a screen
//                         point, the middle of the screen by default
//   pan DX DY             move the zoomed view with two fingers by DX, DY pixels
//   swipe CAR DIR         drag 120 pixels from live car CAR toward up, down, left or right
//   tap-move CAR DIR      tap live car CAR, then the arrow toward up, down, left or right
//   autoplay              win the level being played
//   state                 print "STATE " and the game's state as JSON
//   background            the app goes to the background
//   foreground            the app comes back
//   expect TEXT           fail unless a log line containing TEXT appeared since the last expect
//   quit                  stop here
//
// Parsing never throws: every bad line is reported with its number and what is wrong.
// A script is at most 1 MiB, a line at most 4096 bytes, and a wait or a drag at most
// `ScriptCommand::kMaxSeconds` (over a year of game time: the frame count of an int).

#include <climits>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace unpark {

enum class ScriptCommandKind {
  kFrames,
  kWait,
  kPress,
  kBack,
  kTap,
  kDrag,
  kSwipe,
  kZoom,
  kPan,
  kTapMove,
  kAutoplay,
  kState,
  kBackground,
  kForeground,
  kExpect,
  kQuit,
};

enum class ScreenDirection { kUp, kDown, kLeft, kRight };

// The screen pixel offset one pixel toward `direction` (origin bottom-left, y up).
Vec2 ScreenDirectionVector(ScreenDirection direction);

struct ScriptCommand {
  static constexpr float kDefaultDragSeconds = 0.2f;
  static constexpr int kFramesPerSecond = 60;
  static constexpr double kMaxSeconds = static_cast<double>(INT_MAX / kFramesPerSecond);
  static constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;

  int line = 0;  // 1-based line in the script text
  ScriptCommandKind kind = ScriptCommandKind::kQuit;
  int count = 0;         // frames: the frames; swipe, tap-move: the live car index;
                         // zoom: 1 when it names its point
  float seconds = 0.0f;  // wait, drag; zoom: the factor
  std::string text;      // press: the button name; expect: the text to look for
  Vec2 from{0.0f};       // tap, drag, pan; zoom: the point, when `count` is 1
  Vec2 to{0.0f};         // drag
  ScreenDirection direction = ScreenDirection::kUp;  // swipe, tap-move
};

struct ScriptError {
  int line = 0;
  std::string message;

  // "line N: message"
  std::string Format() const;
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::vector<ScriptError> errors;  // one for every bad line, in line order

  bool ok() const { return errors.empty(); }
};

ScriptParseResult ParseScript(std::string_view text);

// Reads a whole script from `in`; none, with `error` set, when it cannot be read or runs past
// `kMaxScriptBytes` (reading stops there, so an endless source costs no more).
std::optional<std::string> ReadScriptText(std::istream& in, std::string& error);

}  // namespace unpark
