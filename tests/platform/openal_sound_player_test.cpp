/*
 * Checks the sound player and its WAV reader by measuring sound: a loopback player renders its mix
 * into memory, and the tests work out how long and how high the result is. Apart from the shipped
 * clips, the input is made here: ToneWav builds the bytes, the fixture writes them to a scratch
 * folder, the player loads that folder, and Listen reduces what Render returns to a length and a
 * frequency. Render also moves playback on, so a test that measures one clip has to render past
 * its end before playing the next.
 */
#include "platform/openal/openal_sound_player.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/log/debug_log.h"
#include "platform/openal/wav_clip.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Writes the lowest byte first, as WAV stores its numbers: 44100 is 0xAC44, so four bytes come out
// as 44 AC 00 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit WAV of a sine tone.
std::string ToneWav(double frequency, double seconds, int channels = 1) {
  const auto frames = static_cast<std::uint32_t>(seconds * kRate);
  // Two bytes per sample and channel: half a second of mono is 22050 frames, so 44100 bytes.
  const std::uint32_t data = frames * 2 * channels;
  std::string out = "RIFF";
  Put(out, 36 + data, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, channels, 2);
  Put(out, kRate, 4);
  Put(out, kRate * 2 * channels, 4);
  Put(out, 2 * channels, 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, data, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double s = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
    for (int c = 0; c < channels; ++c) {
      // Going through a signed 16-bit value keeps the bit pattern of negative samples: -2 becomes
      // 0xFFFE, written as FE FF.
      Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)), 2);
    }
  }
  return out;
}

class OpenAlSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("unpark_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "tone.wav", std::ios::binary) << ToneWav(440.0, 0.5);
    std::ofstream(dir_ / "broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// The stretch of samples louder than a whisper, and the tone's frequency from the zero
// crossings within it.
struct Heard {
  double seconds = 0.0;
  double frequency = 0.0;
};

// Takes the samples as one channel at kRate. Two crossings make a cycle, so half a second with 440
// crossings gives 440 / 2 / 0.5 = 440 Hz. Silence returns zeros before the division, so callers
// may compare the length with exactly 0.
Heard Listen(const std::vector<float>& samples) {
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
    if (std::abs(samples[i]) < 0.01f) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return {};
  int crossings = 0;
  for (int i = first + 1; i <= last; ++i) {
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  }
  const double seconds = static_cast<double>(last - first) / kRate;
  return {seconds, crossings / 2.0 / seconds};
}

TEST_F(OpenAlSoundPlayerTest, PitchPlaysTheClipFasterAndHigher) {
  const auto player = OpenAlSoundPlayer::OpenLoopback(dir_, kRate);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->ClipNames(), std::vector<std::string>{"tone"}) << "the broken clip is left out";

  player->Play("tone", 1.0f, 1.0f);
  const Heard normal = Listen(player->Render(kRate));
  EXPECT_NEAR(normal.seconds, 0.5, 0.01);
  EXPECT_NEAR(normal.frequency, 440.0, 5.0);

  // Read 1.25 times as fast, the clip lasts 0.5 / 1.25 = 0.4 seconds and sounds at 440 * 1.25 =
  // 550 Hz.
  player->Play("tone", 1.0f, 1.25f);
  const Heard raised = Listen(player->Render(kRate));
  EXPECT_NEAR(raised.seconds, 0.4, 0.01);
  EXPECT_NEAR(raised.frequency, 550.0, 6.0);
}

TEST_F(OpenAlSoundPlayerTest, TheMasterVolumeAndUnknownClipsCanSilenceIt) {
  const auto player = OpenAlSoundPlayer::OpenLoopback(dir_, kRate);
  ASSERT_NE(player, nullptr);
  player->Play("no such clip", 1.0f, 1.0f);
  EXPECT_EQ(Listen(player->Render(kRate / 2)).seconds, 0.0);

  player->SetMasterVolume(0.0f);
  player->Play("tone", 1.0f, 1.0f);
  EXPECT_EQ(Listen(player->Render(kRate / 2)).seconds, 0.0);
  EXPECT_EQ(player->MasterVolume(), 0.0f);

  player->SetMasterVolume(7.0f);
  EXPECT_EQ(player->MasterVolume(), 1.0f);
}

TEST_F(OpenAlSoundPlayerTest, ABurstNeverTakesMoreThanItsVoices) {
  const auto player = OpenAlSoundPlayer::OpenLoopback(dir_, kRate);
  ASSERT_NE(player, nullptr);
  // Nothing is rendered between the plays, so the voices start together and their peaks add up.
  // One voice reaches 0.5 * 0.05 = 0.025, which bounds the mix at 0.025 per voice plus a little
  // slack; plays beyond the voice count must not add to it.
  for (int i = 0; i < 3 * OpenAlSoundPlayer::kVoices; ++i) player->Play("tone", 0.05f, 1.0f);
  const std::vector<float> mix = player->Render(kRate / 10);
  float loudest = 0.0f;
  for (float s : mix) loudest = std::max(loudest, std::abs(s));
  EXPECT_LE(loudest, 0.5f * 0.05f * OpenAlSoundPlayer::kVoices + 0.01f);
  EXPECT_GT(loudest, 0.0f);
}

TEST_F(OpenAlSoundPlayerTest, NoDeviceMeansSilenceAndOneInformationLine) {
  LogCapture log;
  EXPECT_EQ(OpenAlSoundPlayer::Open(dir_, "No Such Sound Card"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::kInfo);
}

TEST(OpenAlSoundPlayerShippedTest, EveryShippedClipLoadsAndSounds) {
  const auto player =
      OpenAlSoundPlayer::OpenLoopback(UNPARK_DEFAULT_SOUNDS, kRate);
  ASSERT_NE(player, nullptr);
  const std::vector<std::string> names = player->ClipNames();
  // The comparison includes the order, so a new shipped clip has to be entered here in its
  // alphabetical place.
  EXPECT_EQ(names, (std::vector<std::string>{"bounce_in", "bounce_out", "button", "coin", "engine",
                                             "finish", "hit", "horn_long", "horn_short", "jet"}));
  for (const std::string& name : names) {
    player->Play(name, 1.0f, 1.0f);
    EXPECT_GT(Listen(player->Render(2 * kRate)).seconds, 0.03) << name;
  }
}

TEST(WavClipTest, ReadsMonoAndMixesStereoDown) {
  std::string error;
  const auto mono = WavClip::Parse(ToneWav(440.0, 0.1), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, kRate);
  EXPECT_EQ(mono->samples.size(), 4410u);
  const auto stereo = WavClip::Parse(ToneWav(440.0, 0.1, 2), error);
  ASSERT_TRUE(stereo) << error;
  // Both stereo channels carry the same tone, so their average is the mono sample exactly, while a
  // plain sum would be twice as loud.
  EXPECT_EQ(stereo->samples, mono->samples);
}

TEST(WavClipTest, DamagedFilesAreRefusedWithAReason) {
  const std::string good = ToneWav(440.0, 0.1);
  std::string eight_bit = good;
  // Offsets into the 44-byte header that ToneWav writes: 34 is the bits per sample, 20 the format
  // tag, and 40 to 43 the size of the data, which here ends up far beyond the bytes present.
  eight_bit[34] = 8;
  std::string float_format = good;
  float_format[20] = 3;
  std::string long_chunk = good;
  long_chunk[40] = '\x7f';
  long_chunk[43] = '\x7f';
  const std::vector<std::string> damaged{"",           "RIFF",     good.substr(0, 30),  eight_bit,
                                         float_format, long_chunk, "RIFF\x04\0\0\0WAVE"};
  for (const std::string& bytes : damaged) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(WavClip::Parse(bytes, error)) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace unpark
