#pragma once

// A vibration service for a device without a motor, and for tests: it keeps the lengths
// it was asked for, in order, and vibrates nothing. It keeps the last few thousand only.

#include <cstddef>
#include <vector>

#include "platform/audio/vibration_service.h"

namespace unpark {

class RecordingVibrationService final : public VibrationService {
 public:
  static constexpr std::size_t kKeep = 4096;

  void Vibrate(int milliseconds) override;

  const std::vector<int>& Vibrations() const { return vibrations_; }
  // How many vibrations of exactly `milliseconds` were asked for.
  int CountOf(int milliseconds) const;
  void Clear() { vibrations_.clear(); }

  static RecordingVibrationService& AddTo(Scene& scene);
  static RecordingVibrationService* Of(const Scene& scene);

 private:
  std::vector<int> vibrations_;
};

}  // namespace unpark
