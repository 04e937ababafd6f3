/*
 * Passes play requests to the scene's sound player and counts plays and stops. The playing flag
 * follows these calls, not the sound, so it stays true until `Stop`.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/sound_player.h"

namespace unpark {

void AudioSource::Play() {
  playing_ = true;
  ++play_count_;
  if (clip.empty()) return;
  if (SoundPlayer* player = SoundPlayer::Of(scene())) player->Play(clip, 1.0f, 1.0f);
}

void AudioSource::Stop() {
  playing_ = false;
  ++stop_count_;
}

bool AudioSource::IsClipName(const std::string& name) {
  // "door" passes; "sfx/door", "door.wav" and an empty name do not.
  return !name.empty() && name.find_first_of("/\\.") == std::string::npos;
}

const ComponentFields& AudioSource::Fields() {
  static const ComponentFields fields{
      field::Text("clip", &AudioSource::clip)
          .Required()
          .Must(&AudioSource::IsClipName, "must be a clip name without folder or extension")
          .NameIn(NameList::SoundClip),
  };
  return fields;
}

}  // namespace unpark
