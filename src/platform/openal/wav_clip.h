#pragma once

// A sound clip read from a WAV file: 16-bit PCM, mono or stereo, any sample rate. Stereo
// is mixed down to mono, since game sounds are not placed in space.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unpark {

struct WavClip {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;

  // The clip, or none with `error` set to what is wrong with the data.
  static std::optional<WavClip> Parse(std::string_view bytes, std::string& error);
  static std::optional<WavClip> Read(const std::filesystem::path& file, std::string& error);
};

}  // namespace unpark
