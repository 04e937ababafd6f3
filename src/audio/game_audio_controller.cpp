/*
 * Turns game events into sounds and vibrations through static calls that reach the scene by way of
 * the instance pointer. A sound passes the player's setting, for some a rate limit, and then the
 * mute in PlayClip, before the player is looked up; vibrations end in Vibrate, which tests the
 * mute too. Settings are read afresh on each call, while the master volume is pushed to the player
 * at Start, on a change of mute and by RefreshMasterVolume.
 */
#include "audio/game_audio_controller.h"

#include "flow/game_settings_prefs.h"
#include "platform/audio/sound_player.h"
#include "platform/audio/sound_settings.h"
#include "platform/audio/vibration_service.h"
#include "platform/scene/scene.h"

namespace unpark {

GameAudioController* GameAudioController::instance = nullptr;

namespace {

const Ticks kRateLimitTicks = GameTime::ToTicks(GameAudioController::kRateLimit);

SoundPlayer* Player() {
  GameAudioController* audio = GameAudioController::instance;
  return audio ? SoundPlayer::Of(audio->scene()) : nullptr;
}

}  // namespace

bool GameAudioController::SoundEnabled() {
  return GameSettingsPrefs::Get<float>(GameSettingsPrefs::VOLUME_KEY) != 0.0f;
}

bool GameAudioController::VibrationEnabled() {
  return GameSettingsPrefs::Get<bool>(GameSettingsPrefs::VIBRATION_KEY);
}

// A reference is returned, so the fallback is a static that outlives the call; it serves when
// there is no controller or its scene has no settings.
const SoundSettings& GameAudioController::Settings() {
  static const SoundSettings kDefaults;
  const SoundSettings* settings = instance ? SoundSettings::Of(instance->scene()) : nullptr;
  return settings ? *settings : kDefaults;
}

void GameAudioController::Start() {
  ApplyMasterVolume();
}

void GameAudioController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameAudioController::ApplyMasterVolume() {
  if (SoundPlayer* player = SoundPlayer::Of(scene())) {
    player->SetMasterVolume(muted_ ? 0.0f
                                   : GameSettingsPrefs::Get<float>(GameSettingsPrefs::VOLUME_KEY));
  }
}

void GameAudioController::SetMuted(bool muted) {
  // Mutes do not nest: a repeated call changes nothing, and one SetMuted(false) undoes several
  // SetMuted(true).
  if (!instance || instance->muted_ == muted) return;
  instance->muted_ = muted;
  instance->ApplyMasterVolume();
}

void GameAudioController::RefreshMasterVolume() {
  if (instance) instance->ApplyMasterVolume();
}

bool GameAudioController::Muted() {
  return instance && instance->muted_;
}

// The member pointer picks the timestamp, so the limits do not hold each other back. After a call
// passes at 1.00 s, one at 1.05 s is dropped and leaves the timestamp alone, so one at 1.08 s
// passes. Were dropped calls recorded too, a steady stream of them would stay silent.
bool GameAudioController::PassesRateLimit(Ticks Timestamps::*timestamp) {
  if (!instance) return false;
  const Ticks now = instance->scene().time().timeTicks();
  Ticks& last = instance->timestamps_.*timestamp;
  // A call too soon after the last one is dropped, never delayed.
  if (now - last < kRateLimitTicks) return false;
  last = now;
  return true;
}

void GameAudioController::PlayClip(const std::string& clip, float pitch) {
  if (Muted()) return;
  // The effects' own volume, full unless the player turned it down.
  const float effects = GameSettingsPrefs::Get<float>(GameSettingsPrefs::EFFECTS_VOLUME_KEY);
  if (SoundPlayer* player = Player()) player->Play(clip, effects, pitch);
}

void GameAudioController::PlayLimited(const std::string& clip, float pitch,
                                      Ticks Timestamps::*timestamp) {
  // Asked before the limit, so calls made with the sound off do not move the timestamp.
  if (!SoundEnabled()) return;
  if (PassesRateLimit(timestamp)) PlayClip(clip, pitch);
}

void GameAudioController::Vibrate(int milliseconds) {
  if (!instance || Muted()) return;
  if (VibrationService* motor = VibrationService::Of(instance->scene())) {
    motor->Vibrate(milliseconds);
  }
}

// The horn plays when the delay ends without asking the setting again; only a mute (an
// advert opened in between) keeps it quiet.
void GameAudioController::PlayDelayed(const std::string& clip) {
  if (!instance) return;
  // The lambda keeps its own copy of the name, as it runs after the caller's reference may have
  // gone.
  instance->scene().tweens().DelayedCall(
      kHornDelay, [clip] { PlayClip(clip); }, false, &instance->gameObject());
}

void GameAudioController::VibrateShort() {
  // Here the limit comes first, so a call made with vibration off still starts a new 0.07 s
  // window.
  if (!PassesRateLimit(&Timestamps::lastVibrationTime)) return;
  if (!VibrationEnabled() || !Settings().isVibrationEnabled) return;
  Vibrate(Settings().shortVibration);
}

void GameAudioController::VibrateLevelFinish() {
  if (!VibrationEnabled() || !Settings().isVibrationEnabled) return;
  Vibrate(Settings().longVibration);
}

void GameAudioController::PlayButtonAudio() {
  if (SoundEnabled()) PlayClip(Settings().buttonAudioClip);
}

void GameAudioController::PlayFinalCoinCollect(float pitch) {
  PlayLimited(Settings().finalCoinCollectClip, pitch, &Timestamps::lastCoinCollectedSound);
}

void GameAudioController::PlayBounceSpawn(float pitch) {
  PlayLimited(Settings().bounceSpawnAudioClip, pitch, &Timestamps::lastBounceSpawnSound);
}

void GameAudioController::PlayBounceHide(float pitch) {
  PlayLimited(Settings().bounceHideAudioClip, pitch, &Timestamps::lastBounceHideSound);
}

void GameAudioController::PlayFinishAudio() {
  if (SoundEnabled()) PlayClip(Settings().finishAudioClip);
}

void GameAudioController::PlayObstacleHitAudio() {
  if (SoundEnabled()) PlayClip(Settings().obstacleHitAudioClip);
}

void GameAudioController::PlayDrivingAwayAudio() {
  if (SoundEnabled()) PlayClip(Settings().drivingAwayAudioClip);
}

void GameAudioController::PlayHornShortAudio() {
  if (!SoundEnabled()) return;
  // Only queued here: the hit below sounds at once, the horn 0.1 s later.
  PlayDelayed(Settings().hornShort);
  PlayObstacleHitAudio();
}

void GameAudioController::PlayHornLongAudio() {
  if (SoundEnabled()) PlayDelayed(Settings().hornLong);
}

}  // namespace unpark
