/*
 * Keeps requested vibration lengths in a bounded list and registers the recorder under the
 * VibrationService type, where the general lookup finds it.
 */
#include "platform/audio/recording_vibration_service.h"

#include <algorithm>
#include <memory>

#include "platform/scene/scene.h"

namespace unpark {

VibrationService* VibrationService::Of(const Scene& scene) {
  return scene.FindService<VibrationService>();
}

RecordingVibrationService& RecordingVibrationService::AddTo(Scene& scene) {
  return static_cast<RecordingVibrationService&>(
      scene.AddService<VibrationService>(std::make_unique<RecordingVibrationService>()));
}

RecordingVibrationService* RecordingVibrationService::Of(const Scene& scene) {
  return dynamic_cast<RecordingVibrationService*>(VibrationService::Of(scene));
}

void RecordingVibrationService::Vibrate(int milliseconds) {
  // The trim comes before the append, so a full list of 4096 drops to 2048 and then holds 2049,
  // the newest last.
  if (vibrations_.size() >= kKeep) {
    vibrations_.erase(vibrations_.begin(), vibrations_.begin() + kKeep / 2);
  }
  vibrations_.push_back(milliseconds);
}

int RecordingVibrationService::CountOf(int milliseconds) const {
  // Counts the kept entries only, so the result can fall after a trim or Clear.
  return static_cast<int>(std::count(vibrations_.begin(), vibrations_.end(), milliseconds));
}

}  // namespace unpark
