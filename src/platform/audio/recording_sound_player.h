#pragma once

// A sound player with no sound: it keeps what it was asked to play or vibrate, in order,
// so a headless run can be checked. It keeps the last few thousand requests only, so a
// long run never grows it without end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_player.h"

namespace unpark {

class RecordingSoundPlayer final : public SoundPlayer {
 public:
  struct Call {
    std::string name;  // the sound or the vibration pattern
    float pitch = 1.0f;
    friend bool operator==(const Call&, const Call&) = default;
  };

  static constexpr std::size_t kKeep = 4096;

  void Play(std::string_view sound, float pitch) override { Record(sound, pitch); }
  void Vibrate(std::string_view pattern) override { Record(pattern, 1.0f); }

  const std::vector<Call>& Calls() const { return calls_; }
  int CountOf(std::string_view name) const;
  void Clear() { calls_.clear(); }

  // Adds a recording player to `scene` as its sound player; and finds it.
  static RecordingSoundPlayer& AddTo(Scene& scene);
  static RecordingSoundPlayer* Of(const Scene& scene);

 private:
  void Record(std::string_view name, float pitch);

  std::vector<Call> calls_;
};

}  // namespace unpark
