/*
 * Counts every Play and Stop call, even when the playing flag already has the value it sets.
 */
#include "platform/audio/audio_source.h"

namespace unpark {

void AudioSource::Play() {
  playing_ = true;
  ++play_count_;
}

void AudioSource::Stop() {
  playing_ = false;
  ++stop_count_;
}

}  // namespace unpark
