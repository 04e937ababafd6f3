#pragma once

// A replay: everything that decides how a run of the game plays out, so that running it
// again gives the same game, frame for frame. The saved progress and the random source
// as they stood when the scene started, the level played alone (if any), and then, frame
// by frame, how long each frame was and what reached the game before it: pointer events
// at screen points, button presses, Back, the app's trips to the background, screen
// resizes and an advert closed by its close box.
//
// Stored as one JSON object; reading a damaged file gives a clear error and no replay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/prefs/preference_map.h"

namespace unpark {

enum class ReplayEventKind {
  kPointerDown,
  kPointerDrag,
  kPointerUp,
  kPress,  // a button by name
  kBack,
  kBackground,
  kForeground,
  kResize,   // the screen's new size in pixels, in `point`
  kCloseAd,  // the close box of the advert on show
};

struct ReplayEvent {
  // The frame it reaches the game before: 0 is the first frame after the start.
  std::int64_t frame = 0;
  ReplayEventKind kind = ReplayEventKind::kPointerDown;
  Vec2 point{0.0f};
  std::string name;

  bool operator==(const ReplayEvent&) const = default;
};

// `count` frames in a row of `ticks` real ticks each.
struct ReplayFrames {
  std::int64_t ticks = 0;
  std::int64_t count = 0;

  bool operator==(const ReplayFrames&) const = default;
};

struct Replay {
  static constexpr int kVersion = 1;

  std::string level;   // the level played alone, as the game was told it; empty for none
  std::string random;  // the random source's state at the start
  PreferenceMap::Entries prefs;
  Vec2 screen{0.0f};  // the screen's size in pixels at the start; 0 when not known
  std::vector<ReplayFrames> frames;
  std::vector<ReplayEvent> events;
  // What the recording game's state said at its end, for a player to compare with.
  std::string endState;

  std::int64_t FrameCount() const;
  // The length of frame `index` in real ticks.
  std::vector<std::int64_t> FrameTicks() const;

  std::string ToJson() const;
  // The replay in `text`, or none with `error` saying what is wrong and where.
  static std::optional<Replay> FromJson(const std::string& text, std::string& error);
  static std::optional<Replay> Load(const std::string& path, std::string& error);
};

}  // namespace unpark
