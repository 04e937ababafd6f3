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
  if (IsVolume(setting))
    return GameSettingsPrefs::Get<float>(GameSettingsPrefs::VOLUME_KEY) != 0.0f;
  return GameSettingsPrefs::Get<bool>(GameSettingsPrefs::VIBRATION_KEY);
}

void SettingToggle::Save(bool on) const {
  if (IsVolume(setting)) {
    GameSettingsPrefs::Set(GameSettingsPrefs::VOLUME_KEY, on ? 1.0f : 0.0f);
    GameAudioController::RefreshMasterVolume();
    return;
  }
  GameSettingsPrefs::Set(GameSettingsPrefs::VIBRATION_KEY, on);
}

void SettingToggle::Awake() {
  toggle_ = gameObject().GetComponent<KestruneToggle>();
  if (!toggle_) return;
  // Showing the saved state is no change of it: nothing is written back.
  const bool clickOnly = toggle_->clickOnly;
  toggle_->clickOnly = true;
  toggle_->SetValue(SavedValue());
  toggle_->clickOnly = clickOnly;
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
                return key == GameSettingsPrefs::VOLUME_KEY ||
                       key == GameSettingsPrefs::VIBRATION_KEY;
              },
              "a setting toggle is for \"volume\" or \"vibration\""),
  };
  return fields;
}

}  // namespace unpark
