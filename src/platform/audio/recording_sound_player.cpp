/*
 * Keeps play requests in a bounded list and registers the recorder under the SoundPlayer type, so
 * code that looks up a SoundPlayer in the scene finds it.
 */
#include "platform/audio/recording_sound_player.h"

#include <algorithm>
#include <memory>

#include "platform/scene/scene.h"

namespace unpark {

SoundPlayer* SoundPlayer::Of(const Scene& scene) {
  return scene.FindService<SoundPlayer>();
}

RecordingSoundPlayer& RecordingSoundPlayer::AddTo(Scene& scene) {
  return static_cast<RecordingSoundPlayer&>(
      scene.AddService<SoundPlayer>(std::make_unique<RecordingSoundPlayer>()));
}

RecordingSoundPlayer* RecordingSoundPlayer::Of(const Scene& scene) {
  // Null when the scene has no player, and also when its player is of another kind.
  return dynamic_cast<RecordingSoundPlayer*>(SoundPlayer::Of(scene));
}

void RecordingSoundPlayer::Play(std::string_view clip, float volume, float pitch) {
  // At 4096 calls the oldest 2048 go in one erase, so the costly shift of the vector happens once
  // in 2048 calls, not on each.
  if (calls_.size() >= kKeep) calls_.erase(calls_.begin(), calls_.begin() + kKeep / 2);
  calls_.push_back({std::string(clip), pitch, volume});
}

void RecordingSoundPlayer::SetMasterVolume(float volume) {
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

int RecordingSoundPlayer::CountOf(std::string_view clip) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == clip; }));
}

}  // namespace unpark
