/*
 * Turns the bytes of a WAV file into mono 16-bit samples. `Read` loads the whole file and hands it
 * to `Parse`, which walks the chunks in file order, keeps the format when it meets it and decodes
 * the first data chunk. The first problem ends the parse and leaves its reason in `error`.
 */
#include "platform/openal/wav_clip.h"

#include <fstream>
#include <iterator>

namespace unpark {
namespace {

// Reads four bytes stored lowest first, starting from the highest: 44 AC 00 00 in hex gives
// 0xAC44, which is 44100. The caller must make sure that all four are there.
std::uint32_t U32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

std::optional<Format> ReadFormat(std::string_view chunk, std::string& error) {
  // The last field read is the two bytes at offset 14, hence at least 16.
  if (chunk.size() < 16) {
    error = "the format chunk is too short";
    return std::nullopt;
  }
  const Format format{U16(chunk, 2), static_cast<int>(U32(chunk, 4)), U16(chunk, 14)};
  if (U16(chunk, 0) != 1 || format.bits != 16 || format.channels < 1 || format.channels > 2 ||
      format.sampleRate <= 0) {
    error = "only 16-bit PCM, mono or stereo, is supported";
    return std::nullopt;
  }
  return format;
}

std::vector<std::int16_t> MonoSamples(std::string_view data, int channels) {
  // Rounds down, so an incomplete frame at the end is dropped: 10 bytes of stereo give 2 frames.
  const std::size_t frames = data.size() / (2u * static_cast<std::size_t>(channels));
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    // Summed in an int because two channels can exceed 16 bits: 30000 and 30000 make 60000, then
    // average 30000.
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
      sum += static_cast<std::int16_t>(U16(data, (i * channels + c) * 2));
    }
    samples[i] = static_cast<std::int16_t>(sum / channels);
  }
  return samples;
}

}  // namespace

std::optional<WavClip> WavClip::Parse(std::string_view bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = U32(bytes, at + 4);
    // The loop condition keeps this subtraction from going below zero, and comparing with what is
    // left avoids an overflow from adding a huge size to the offset.
    if (size > bytes.size() - at - 8) {
      error = "a chunk runs past the end of the file";
      return std::nullopt;
    }
    const std::string_view chunk = bytes.substr(at + 8, size);
    if (id == "fmt ") {
      if (!(format = ReadFormat(chunk, error))) return std::nullopt;
    } else if (id == "data") {
      if (!format) {
        error = "the data chunk comes before the format chunk";
        return std::nullopt;
      }
      return WavClip{format->sampleRate, MonoSamples(chunk, format->channels)};
    }
    at += 8 + size + (size & 1u);  // chunks are padded to an even length
  }
  error = "no data chunk";
  return std::nullopt;
}

std::optional<WavClip> WavClip::Read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  return Parse(bytes, error);
}

}  // namespace unpark
