#pragma once

// The one entry point for game sounds and short vibrations. Each operation checks the
// player's sound or vibration setting first; the frequent ones (short vibration, coin,
// bounce-in, bounce-out) let one call through per 0.07 s of game time and drop the rest,
// so twenty cars bouncing in on one frame sound once. Clips and vibration lengths come
// from the scene's sound settings; a scene without a player, vibration service or this
// controller stays silent and still.
//
// While a full-screen advert covers the game the controller is muted: nothing plays or
// vibrates, and the master volume is down so nothing already playing goes on under it.

#include <string>

#include "platform/scene/component.h"
#include "platform/time/game_time.h"

namespace unpark {

struct SoundSettings;

class GameAudioController final : public ComponentOf<GameAudioController> {
 public:
  static GameAudioController* instance;

  static constexpr float kRateLimit = 0.07f;  // seconds of game time
  static constexpr float kHornDelay = 0.1f;   // seconds of game time

  // The "volume" setting is not 0; the "vibration" setting.
  static bool SoundEnabled();
  static bool VibrationEnabled();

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

  // Mutes every sound and vibration, or lets them through again at the "volume" setting.
  static void SetMuted(bool muted);
  static bool Muted();
  // Sets the scene's sound player to the "volume" setting (silent while muted); a player
  // that comes in after the start, such as the window's, needs it.
  static void RefreshMasterVolume();

  void Awake() override { instance = this; }
  void Start() override;
  void OnDestroy() override;

 private:
  // Game time, in ticks, of the last call that passed each limit.
  struct Timestamps {
    Ticks lastVibrationTime = 0;
    Ticks lastCoinCollectedSound = 0;
    Ticks lastBounceSpawnSound = 0;
    Ticks lastBounceHideSound = 0;
  };

  static const SoundSettings& Settings();
  // Steps 2 to 4 of the rate limit: true when the call passes and `timestamp` moved on.
  static bool PassesRateLimit(Ticks GameAudioController::Timestamps::*timestamp);
  static void PlayClip(const std::string& clip, float pitch = 1.0f);
  static void PlayLimited(const std::string& clip, float pitch,
                          Ticks GameAudioController::Timestamps::*timestamp);
  static void Vibrate(int milliseconds);
  static void PlayDelayed(const std::string& clip);
  void ApplyMasterVolume();

  Timestamps timestamps_;
  bool muted_ = false;
};

}  // namespace unpark
