#pragma once

// The sound settings asset: which clip each game sound plays, and the vibrations. A scene
// service beside the sound player; the defaults name the shipped clips, so a scene without
// the asset still asks for sounds that exist.

#include <string>

namespace unpark {

class Scene;

struct SoundSettings {
  std::string finishAudioClip = "finish";
  std::string obstacleHitAudioClip = "hit";
  std::string drivingAwayAudioClip = "engine";
  std::string finalCoinCollectClip = "coin";
  std::string bounceSpawnAudioClip = "bounce_in";
  std::string bounceHideAudioClip = "bounce_out";
  std::string buttonAudioClip = "button";
  std::string hornShort = "horn_short";
  std::string hornLong = "horn_long";
  // Vibrations happen only when this is set, on top of the player's own setting.
  bool isVibrationEnabled = true;
  int shortVibration = 40;  // milliseconds
  int longVibration = 400;  // milliseconds

  // The scene's settings, or null.
  static const SoundSettings* Of(const Scene& scene);
  static SoundSettings& AddTo(Scene& scene, SoundSettings settings);
};

}  // namespace unpark
