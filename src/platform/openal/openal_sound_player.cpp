/*
 * Plays short clips through a fixed set of OpenAL voices on an output device, or mixes them into
 * memory on a loopback device. Open and OpenLoopback differ in how they get the device; both then
 * run Start and LoadClips, which makes one buffer per clip name, and Play points an idle voice at
 * such a buffer. OpenAL's current context is shared by the whole process, so methods that issue al
 * calls select this player's context first. Device owns the OpenAL objects, and its destructor
 * also cleans up after a failed start.
 */
#include "platform/openal/openal_sound_player.h"

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions (loopback rendering, fewer reverb sends) are used where its
// header is there; the browser's OpenAL has neither.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define UNPARK_OPENAL_SOFT 1
#else
#define UNPARK_OPENAL_SOFT 0
#endif

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "platform/log/debug_log.h"
#include "platform/openal/wav_clip.h"

namespace unpark {

struct OpenAlSoundPlayer::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
#if UNPARK_OPENAL_SOFT
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif
  std::array<ALuint, kVoices> voices{};
  // The transparent comparison lets Play look up a string_view without building a string.
  std::map<std::string, ALuint, std::less<>> buffers;

  ~Device() {
    if (context) {
      alcMakeContextCurrent(context);
      // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
      // source. The context is released before it is destroyed, and the device closes last.
      alSourceStopv(kVoices, voices.data());
      alDeleteSources(kVoices, voices.data());
      for (auto& [name, buffer] : buffers) alDeleteBuffers(1, &buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Makes the context and its voices; false when the device cannot give them. Sound
  // effects need no reverb sends (each voice would carry their filters) and only as many
  // sources as there are voices.
  bool Start(std::vector<ALCint> attributes) {
    // Attributes are key and value pairs ended by a zero, so the caller's pairs come first and the
    // terminator is pushed last.
    attributes.insert(attributes.end(), {ALC_MONO_SOURCES, kVoices, ALC_STEREO_SOURCES, 0});
#if UNPARK_OPENAL_SOFT
    attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 0});
#endif
    attributes.push_back(0);
    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) return false;
    alGenSources(kVoices, voices.data());
    return alGetError() == AL_NO_ERROR;
  }
};

OpenAlSoundPlayer::OpenAlSoundPlayer(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Defaulted here because unique_ptr needs the complete Device type to delete it.
OpenAlSoundPlayer::~OpenAlSoundPlayer() = default;

std::unique_ptr<OpenAlSoundPlayer> OpenAlSoundPlayer::Open(const std::filesystem::path& clips_dir,
                                                           const std::string& device_name) {
  auto device = std::make_unique<Device>();
  device->device = alcOpenDevice(device_name.empty() ? nullptr : device_name.c_str());
  if (!device->device || !device->Start({})) {
    Debug::Log("No audio device could be opened; the game runs without sound.");
    return nullptr;
  }
  std::unique_ptr<OpenAlSoundPlayer> player(new OpenAlSoundPlayer(std::move(device)));
  player->LoadClips(clips_dir);
  return player;
}

std::unique_ptr<OpenAlSoundPlayer> OpenAlSoundPlayer::OpenLoopback(
    const std::filesystem::path& clips_dir, int sample_rate) {
#if !UNPARK_OPENAL_SOFT
  (void)clips_dir;
  (void)sample_rate;
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto device = std::make_unique<Device>();
  device->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // The order matters: open is called only once both entry points are known to exist.
  if (!open || !device->renderSamples || !(device->device = open(nullptr))) return nullptr;
  device->loopback = true;
  // Mono float output makes one frame one float, which is how Render sizes its vector.
  if (!device->Start({ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, sample_rate}))
    return nullptr;
  std::unique_ptr<OpenAlSoundPlayer> player(new OpenAlSoundPlayer(std::move(device)));
  player->LoadClips(clips_dir);
  return player;
#endif
}

void OpenAlSoundPlayer::LoadClips(const std::filesystem::path& clips_dir) {
  std::error_code error;
  // Passing the error code turns a folder that cannot be opened into an empty loop, so the player
  // still opens, without clips.
  for (const auto& entry : std::filesystem::directory_iterator(clips_dir, error)) {
    if (entry.path().extension() != ".wav") continue;
    LoadClip(entry.path().stem().string(), entry.path());
  }
  if (error) Debug::LogWarning("Sound clips folder " + clips_dir.string() + ": " + error.message());
}

bool OpenAlSoundPlayer::LoadClip(const std::string& name, const std::filesystem::path& file) {
  std::string problem;
  const std::optional<WavClip> clip = WavClip::Read(file, problem);
  if (!clip) {
    Debug::LogWarning("Sound clip " + file.string() + ": " + problem);
    return false;
  }
  alcMakeContextCurrent(device_->context);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // The size is in bytes: 22050 samples make 44100. OpenAL copies the data, so the clip may go
  // when this method returns.
  alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Debug::LogWarning("Sound clip " + file.string() + ": OpenAL refused its data");
    return false;
  }
  device_->buffers[name] = buffer;
  return true;
}

std::vector<std::string> OpenAlSoundPlayer::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& [name, buffer] : device_->buffers) names.push_back(name);
  return names;
}

void OpenAlSoundPlayer::Play(std::string_view clip, float volume, float pitch) {
  const auto found = device_->buffers.find(clip);
  if (found == device_->buffers.end() || pitch <= 0.0f) return;
  alcMakeContextCurrent(device_->context);
  for (ALuint voice : device_->voices) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // A voice that has finished or never played counts as idle. A playing source may not have its
    // buffer swapped, so this test must come before the line below.
    if (state == AL_PLAYING) continue;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(found->second));
    // OpenAL rejects a negative gain; values above 1 pass through.
    alSourcef(voice, AL_GAIN, std::max(volume, 0.0f));
    alSourcef(voice, AL_PITCH, pitch);
    alSourcePlay(voice);
    return;
  }
}

void OpenAlSoundPlayer::SetMasterVolume(float volume) {
  // 1.4 becomes 1 and -0.2 becomes 0. The listener's gain scales sounds already playing too.
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
  alcMakeContextCurrent(device_->context);
  alListenerf(AL_GAIN, master_volume_);
}

std::vector<float> OpenAlSoundPlayer::Render(int frames) {
  std::vector<float> samples(static_cast<std::size_t>(std::max(frames, 0)));
  // A player on an output device gets silence of the asked length, and zero or negative frames
  // give an empty vector.
  if (!device_->loopback || samples.empty()) return samples;
#if UNPARK_OPENAL_SOFT
  alcMakeContextCurrent(device_->context);
  device_->renderSamples(device_->device, samples.data(), frames);
#endif
  return samples;
}

}  // namespace unpark
