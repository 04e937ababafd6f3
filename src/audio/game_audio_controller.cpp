#include "audio/game_audio_controller.h"

#include "platform/audio/sound_player.h"
#include "platform/scene/scene.h"

namespace unpark {

GameAudioController* GameAudioController::instance = nullptr;

namespace {
SoundPlayer* Player() {
  return GameAudioController::instance ? SoundPlayer::Of(GameAudioController::instance->scene())
                                       : nullptr;
}
}  // namespace

void GameAudioController::Play(const char* sound, float pitch) {
  if (SoundPlayer* player = Player()) player->Play(sound, pitch);
}

void GameAudioController::Vibrate(const char* pattern) {
  if (SoundPlayer* player = Player()) player->Vibrate(pattern);
}

void GameAudioController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameAudioController::VibrateShort() {
  Vibrate("VibrateShort");
}
void GameAudioController::VibrateLevelFinish() {
  Vibrate("VibrateLevelFinish");
}
void GameAudioController::PlayButtonAudio() {
  Play("PlayButtonAudio");
}
void GameAudioController::PlayFinalCoinCollect(float pitch) {
  Play("PlayFinalCoinCollect", pitch);
}
void GameAudioController::PlayBounceSpawn(float pitch) {
  Play("PlayBounceSpawn", pitch);
}
void GameAudioController::PlayBounceHide(float pitch) {
  Play("PlayBounceHide", pitch);
}
void GameAudioController::PlayFinishAudio() {
  Play("PlayFinishAudio");
}
void GameAudioController::PlayObstacleHitAudio() {
  Play("PlayObstacleHitAudio");
}
void GameAudioController::PlayDrivingAwayAudio() {
  Play("PlayDrivingAwayAudio");
}
void GameAudioController::PlayHornShortAudio() {
  Play("PlayHornShortAudio");
}
void GameAudioController::PlayHornLongAudio() {
  Play("PlayHornLongAudio");
}

}  // namespace unpark
