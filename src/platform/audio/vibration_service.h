#pragma once

// The device's vibration motor: vibrates once for a number of milliseconds. A scene
// service; a scene without one never vibrates.

namespace unpark {

class Scene;

class VibrationService {
 public:
  virtual ~VibrationService() = default;

  virtual void Vibrate(int milliseconds) = 0;

  // The scene's vibration service, or null.
  static VibrationService* Of(const Scene& scene);
};

}  // namespace unpark
