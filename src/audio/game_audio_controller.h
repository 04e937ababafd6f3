#pragma once

// The one entry point for game sounds and short vibrations. Each operation asks the
// scene's sound player for its sound (named as the operation) at its pitch; a scene
// without a player, or without this controller, stays silent.

#include "platform/scene/component.h"

namespace unpark {

class GameAudioController final : public ComponentOf<GameAudioController> {
 public:
  static GameAudioController* instance;

  static void VibrateShort();
  static void VibrateLevelFinish();
  static void PlayButtonAudio();
  static void PlayFinalCoinCollect(float pitch);
  static void PlayBounceSpawn(float pitch);
  static void PlayBounceHide(float pitch);
  static void PlayFinishAudio();
  static void PlayObstacleHitAudio();
  static void PlayDrivingAwayAudio();
  static void PlayHornShortAudio();
  static void PlayHornLongAudio();

  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  static void Play(const char* sound, float pitch = 1.0f);
  static void Vibrate(const char* pattern);
};

}  // namespace unpark
