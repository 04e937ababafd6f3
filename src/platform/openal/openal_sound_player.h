#pragma once

// The sound player on OpenAL Soft. Each clip is a WAV file of the clip folder, named after
// the clip ("coin" plays coin.wav), loaded once when the player opens. A play takes the
// first idle voice of a small set, so a burst never allocates; with every voice busy the
// new sound is dropped. Pitch is OpenAL's: 1.25 plays a clip a quarter faster and higher.
//
// A loopback player renders only when asked, deterministically, for tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_player.h"

namespace unpark {

class OpenAlSoundPlayer final : public SoundPlayer {
 public:
  static constexpr int kVoices = 16;

  // The player on the named output device (empty: the default one), or null after one
  // information line when there is no such device: the game then runs silent.
  static std::unique_ptr<OpenAlSoundPlayer> Open(const std::filesystem::path& clips_dir,
                                                 const std::string& device_name = {});
  // A player that renders mono float samples at `sample_rate` only through `Render`.
  static std::unique_ptr<OpenAlSoundPlayer> OpenLoopback(const std::filesystem::path& clips_dir,
                                                         int sample_rate);

  ~OpenAlSoundPlayer() override;
  OpenAlSoundPlayer(const OpenAlSoundPlayer&) = delete;
  OpenAlSoundPlayer& operator=(const OpenAlSoundPlayer&) = delete;

  void Play(std::string_view clip, float volume, float pitch) override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_volume_; }

  // The clips that loaded, by name.
  std::vector<std::string> ClipNames() const;
  // Loopback only: the next `frames` samples of the mix.
  std::vector<float> Render(int frames);

 private:
  struct Device;
  explicit OpenAlSoundPlayer(std::unique_ptr<Device> device);
  void LoadClips(const std::filesystem::path& clips_dir);
  bool LoadClip(const std::string& name, const std::filesystem::path& file);

  std::unique_ptr<Device> device_;
  float master_volume_ = 1.0f;
};

}  // namespace unpark
