#pragma once

// The vibration service on SDL's haptic rumble: the first device that can rumble (a phone's
// motor, a game pad) vibrates at three quarters of its strength for the asked length.
// Where there is none, `Open` says so in one information line and the caller keeps a
// recording service instead.

#include <memory>

#include "platform/audio/vibration_service.h"

namespace unpark {

class SdlHapticVibration final : public VibrationService {
 public:
  static constexpr float kStrength = 0.75f;

  // The service on the first rumble device, or null when there is none.
  static std::unique_ptr<SdlHapticVibration> Open();

  ~SdlHapticVibration() override;
  SdlHapticVibration(const SdlHapticVibration&) = delete;
  SdlHapticVibration& operator=(const SdlHapticVibration&) = delete;

  void Vibrate(int milliseconds) override;

 private:
  explicit SdlHapticVibration(void* haptic) : haptic_(haptic) {}

  void* haptic_;  // the SDL_Haptic, kept out of this header
};

}  // namespace unpark
