#pragma once

// The one entry point for game sounds and short vibrations. Until the sound player
// exists, every call is recorded (with its pitch) so the game and its tests can see
// which sound each moment asks for.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class GameAudioController final : public ComponentOf<GameAudioController> {
 public:
  struct Call {
    std::string_view name;  // always one of the operation names below
    float pitch = 1.0f;
    friend bool operator==(const Call&, const Call&) = default;
  };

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

  // What was asked for since the last clear, in order.
  static const std::vector<Call>& Calls() { return calls_; }
  static int CountOf(std::string_view name);
  static void ClearCalls() { calls_.clear(); }

  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  static void Record(const char* name, float pitch = 1.0f);
  static std::vector<Call> calls_;
};

}  // namespace unpark
