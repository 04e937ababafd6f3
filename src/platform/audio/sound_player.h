#pragma once

// The sound player and vibration service of the device: plays a game sound once, by its
// id, at a pitch; starts a vibration, by its pattern id. A scene service; a scene without
// one is silent.

#include <string_view>

namespace unpark {

class Scene;

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  virtual void Play(std::string_view sound, float pitch) = 0;
  virtual void Vibrate(std::string_view pattern) = 0;

  // The scene's player, or null.
  static SoundPlayer* Of(const Scene& scene);
};

}  // namespace unpark
