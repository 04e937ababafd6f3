#pragma once

// The device's sound player: plays a clip once, by its id, at a volume factor (relative to
// the master volume) and a pitch, and sets the master volume. A scene service; a scene
// without one is silent.

#include <string_view>

namespace unpark {

class Scene;

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  virtual void Play(std::string_view clip, float volume, float pitch) = 0;
  // 0 is silent, 1 full volume; values outside are clamped.
  virtual void SetMasterVolume(float volume) = 0;
  virtual float MasterVolume() const = 0;

  // The scene's player, or null.
  static SoundPlayer* Of(const Scene& scene);
};

}  // namespace unpark
