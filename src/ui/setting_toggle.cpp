/*
 * Shows one saved setting on a toggle and writes every later flip back. Awake reads the value
 * through SavedValue and only then subscribes Save. Both functions choose their branch by the same
 * `setting` key, so a change to one needs its match in the other.
 */
#include "ui/setting_toggle.h"

#include "audio/game_audio_controller.h"
#include "flow/game_settings_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "ui/kestrune_toggle.h"

namespace unpark {
namespace {

bool IsVolume(const std::string& setting) {
  return setting == GameSettingsPrefs::VOLUME_KEY;
}

}  // namespace

bool SettingToggle::SavedValue() const {
  using P = GameSettingsPrefs;
  if (IsVolume(setting)) return P::Get<float>(P::VOLUME_KEY) != 0.0f;
  // Only full volume counts as on: a stored 0.5 shows as off, whereas for "volume" anything but 0
  // shows as on.
  if (setting == P::EFFECTS_VOLUME_KEY) return P::Get<float>(P::EFFECTS_VOLUME_KEY) >= 1.0f;
  if (setting == P::REDUCED_MOTION_KEY) return P::Get<bool>(P::REDUCED_MOTION_KEY);
  // Vibration is the fall-through here and in Save, so a key newly accepted by Fields but given no
  // branch would read and write vibration.
  return P::Get<bool>(P::VIBRATION_KEY);
}

void SettingToggle::Save(bool on) const {
  using P = GameSettingsPrefs;
  if (IsVolume(setting)) {
    P::Set(P::VOLUME_KEY, on ? 1.0f : 0.0f);
    // The refresh is given no value, so the preference has to be set before it.
    GameAudioController::RefreshMasterVolume();
    return;
  }
  if (setting == P::EFFECTS_VOLUME_KEY)
    return P::Set(P::EFFECTS_VOLUME_KEY, on ? 1.0f : quietVolume);
  if (setting == P::REDUCED_MOTION_KEY) return P::Set(P::REDUCED_MOTION_KEY, on);
  P::Set(P::VIBRATION_KEY, on);
}

void SettingToggle::Awake() {
  toggle_ = gameObject().GetComponent<KestruneToggle>();
  if (!toggle_) return;
  // Showing the saved state is no change of it: nothing is written back.
  const bool clickOnly = toggle_->clickOnly;
  toggle_->clickOnly = true;
  toggle_->SetValue(SavedValue());
  toggle_->clickOnly = clickOnly;
  // Subscribed after the saved state is shown. With Save already listening, showing a stored
  // effects volume of 0.5 as off could replace it with quietVolume.
  toggle_->onValueChange.push_back([this] { Save(toggle_->Value()); });
  if (Button* button = gameObject().GetComponent<Button>()) {
    button->onClick.push_back([this] { toggle_->OnPointerClick(); });
  }
}

// ---- Scene data ----

const ComponentFields& SettingToggle::Fields() {
  static const ComponentFields fields{
      field::Text("setting", &SettingToggle::setting)
          .Must(
              [](const std::string& key) {
                using P = GameSettingsPrefs;
                return key == P::VOLUME_KEY || key == P::VIBRATION_KEY ||
                       key == P::REDUCED_MOTION_KEY || key == P::EFFECTS_VOLUME_KEY;
              },
              "a setting toggle is for \"volume\", \"vibration\", \"reduced_motion\" or "
              "\"effects_volume\""),
      field::Number("quietVolume", &SettingToggle::quietVolume).Within(0.0f, 1.0f),
  };
  return fields;
}

}  // namespace unpark
