#include "audio/game_audio_controller.h"

#include <algorithm>

namespace unpark {

GameAudioController* GameAudioController::instance = nullptr;
std::vector<GameAudioController::Call> GameAudioController::calls_;

void GameAudioController::Record(const char* name, float pitch) {
  // Bounded, so a long headless run never grows it without end.
  constexpr std::size_t kKeep = 4096;
  if (calls_.capacity() < kKeep) calls_.reserve(kKeep);
  if (calls_.size() >= kKeep) calls_.erase(calls_.begin(), calls_.begin() + kKeep / 2);
  calls_.push_back({name, pitch});
}

int GameAudioController::CountOf(std::string_view name) {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void GameAudioController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameAudioController::VibrateShort() {
  Record("VibrateShort");
}
void GameAudioController::VibrateLevelFinish() {
  Record("VibrateLevelFinish");
}
void GameAudioController::PlayButtonAudio() {
  Record("PlayButtonAudio");
}
void GameAudioController::PlayFinalCoinCollect(float pitch) {
  Record("PlayFinalCoinCollect", pitch);
}
void GameAudioController::PlayBounceSpawn(float pitch) {
  Record("PlayBounceSpawn", pitch);
}
void GameAudioController::PlayBounceHide(float pitch) {
  Record("PlayBounceHide", pitch);
}
void GameAudioController::PlayFinishAudio() {
  Record("PlayFinishAudio");
}
void GameAudioController::PlayObstacleHitAudio() {
  Record("PlayObstacleHitAudio");
}
void GameAudioController::PlayDrivingAwayAudio() {
  Record("PlayDrivingAwayAudio");
}
void GameAudioController::PlayHornShortAudio() {
  Record("PlayHornShortAudio");
}
void GameAudioController::PlayHornLongAudio() {
  Record("PlayHornLongAudio");
}

}  // namespace unpark
