#pragma once

// Writes down a run of the game as it is played, for a replay: the game scene tells it
// where the run starts and then every frame's length and every input before it.

#include <cstdint>
#include <string>

#include "game/replay.h"

namespace unpark {

class ReplayRecorder {
 public:
  // A run of `level` (empty for the saved sequence) with the random source at `random`.
  ReplayRecorder(std::string level, std::string random);

  // The saved progress as the scene starts on it.
  void SetPrefs(PreferenceMap::Entries prefs) { replay_.prefs = std::move(prefs); }
  void SetScreen(Vec2 size) { replay_.screen = size; }
  // An input that reaches the game before the next frame.
  void Record(ReplayEventKind kind, Vec2 point = Vec2(0.0f), std::string name = {});
  void Frame(std::int64_t ticks);

  const Replay& replay() const { return replay_; }
  std::int64_t frames() const { return frames_; }

 private:
  Replay replay_;
  std::int64_t frames_ = 0;
};

}  // namespace unpark
