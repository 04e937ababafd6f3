#pragma once

// Ties a settings-panel toggle to one of the player's settings: "volume" (sound on or
// off), "vibration", "reduced_motion", or "effects_volume" (the effects at full volume,
// or turned down to `quietVolume`). When the panel first opens the toggle shows the saved state;
// each flip of the toggle saves the new one at once, so the very next sound or vibration follows
// it, and turning sound off also turns the master volume down. A press of the toggle's
// button by name flips the toggle as a tap on it does.
//
// It sits on the object of a KestruneToggle, after it (and of the Button that names it, if
// any).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class KestruneToggle;

class SettingToggle final : public ComponentOf<SettingToggle> {
 public:
  static const ComponentFields& Fields();

  // Scene data: "volume", "vibration", "reduced_motion" or "effects_volume".
  std::string setting;
  // Scene data: the effects' volume while an "effects_volume" toggle is off.
  float quietVolume = 0.0f;

  void Awake() override;

  // The saved state of the setting: sound is on while "volume" is not 0, the effects
  // while their volume is full.
  bool SavedValue() const;

 private:
  void Save(bool on) const;

  KestruneToggle* toggle_ = nullptr;
};

}  // namespace unpark
