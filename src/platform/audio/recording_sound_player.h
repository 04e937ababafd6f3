#pragma once

// A sound player with no sound: it keeps the clips it was asked to play, in order, so a
// headless run can be checked. It keeps the last few thousand requests only, so a long
// run never grows it without end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_player.h"

namespace unpark {

class RecordingSoundPlayer final : public SoundPlayer {
 public:
  struct Call {
    std::string name;  // the clip
    float pitch = 1.0f;
    float volume = 1.0f;
    friend bool operator==(const Call&, const Call&) = default;
  };

  static constexpr std::size_t kKeep = 4096;

  void Play(std::string_view clip, float volume, float pitch) override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_volume_; }

  const std::vector<Call>& Calls() const { return calls_; }
  int CountOf(std::string_view clip) const;
  void Clear() { calls_.clear(); }

  // Adds a recording player to `scene` as its sound player; and finds it.
  static RecordingSoundPlayer& AddTo(Scene& scene);
  static RecordingSoundPlayer* Of(const Scene& scene);

 private:
  std::vector<Call> calls_;
  float master_volume_ = 1.0f;
};

}  // namespace unpark
