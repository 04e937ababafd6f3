#pragma once

// Plays a replay back: a scene built on the replay's own start (its saved progress in
// memory, its random source, its level) gets the recorded inputs before the same frames
// of the same lengths, and so plays the recorded game again, headless or in a window.
// The player's own save is never read or written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/game_scene.h"
#include "game/replay.h"
#include "platform/prefs/preference_map.h"

namespace unpark {

class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay);

  // The scene the replay starts on, over this player's progress in memory. A random state
  // the source cannot take comes back as an error, and no scene.
  GameSceneBuild Build(const std::filesystem::path& assets_dir);

  // Runs every recorded frame on `game` through `frame` (which runs one frame of that many
  // real ticks; false stops the replay), each after the inputs recorded before it. False
  // when stopped.
  bool Play(GameScene& game, const std::function<bool(std::int64_t)>& frame) const;
  bool Play(GameScene& game) const;

  const Replay& replay() const { return replay_; }

 private:
  static void Deliver(GameScene& game, const ReplayEvent& event);

  Replay replay_;
  PreferenceMap store_;  // the replay's progress, in memory only
};

}  // namespace unpark
