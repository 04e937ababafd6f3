#pragma once

// A sound source on a scene object: it plays its clip once through the scene's sound
// player each time it is told to, at full volume relative to the master volume. It also
// keeps count of what it was asked to do, so the game and its tests can see when a sound
// starts and stops. A source with no clip (one a test made by hand) only counts.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  static const ComponentFields& Fields();

  // The clip's name: a WAV file of the sounds folder, without folder or extension.
  std::string clip;

  // Starts the sound from its beginning; playing again restarts it and counts again.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return play_count_; }
  int stopCount() const { return stop_count_; }

  // Whether `name` has the shape of a clip name (no folder, no extension).
  static bool IsClipName(const std::string& name);

 private:
  bool playing_ = false;
  int play_count_ = 0;
  int stop_count_ = 0;
};

}  // namespace unpark
