#pragma once

// A sound source on a scene object. Until the sound player exists it only keeps count of
// what it was asked to do, so the game and its tests can see when a sound starts and stops.

#include "platform/scene/component.h"

namespace unpark {

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  // Starts the sound from its beginning; playing again restarts it and counts again.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return play_count_; }
  int stopCount() const { return stop_count_; }

 private:
  bool playing_ = false;
  int play_count_ = 0;
  int stop_count_ = 0;
};

}  // namespace unpark
