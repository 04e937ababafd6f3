#include "flow/game_settings_prefs.h"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/debug_log.h"
#include "platform/prefs/preference_map.h"
#include "platform/prefs/preference_store.h"

namespace unpark {
namespace {

constexpr std::string_view kUnknownKey = "[GameSettings]: Unknown setting key!";

struct Setting {
  std::string name;
  SettingValue value;
};

// In the order the settings are created and loaded.
std::vector<Setting> Defaults() {
  using P = GameSettingsPrefs;
  return {
      {std::string(P::CURRENT_LEVEL_ID_KEY), 0},
      {std::string(P::CURRENT_BONUS_LEVEL_ID_KEY), 0},
      {std::string(P::RESET_BONUS_LEVEL_ID_KEY), 0},
      {std::string(P::TOTAL_COINS_COUNT_ID_KEY), 0},
      {std::string(P::ACTUAL_LEVEL_ID_KEY), 0},
      {std::string(P::COINS_COUNT_ID_KEY), 0},
      {std::string(P::PARTICLE_PREF_ID_KEY), 0},
      {std::string(P::KEYS_COUNT_ID_KEY), 0},
      {std::string(P::HURDLE_COUNTER_ID_KEY), 0},
      {std::string(P::HAMMER_COUNTER_ID_KEY), 0},
      {std::string(P::LAST_KEY_PICKUP_LEVEL_ID_KEY), 0},
      {std::string(P::VOLUME_KEY), 1.0f},
      {std::string(P::VIBRATION_KEY), true},
  };
}

struct State {
  PreferenceMap own_store;
  PreferenceStore* store = &own_store;
  std::vector<Setting> settings;
  bool initialised = false;
};

State& TheState() {
  static State state;
  return state;
}

Setting* Find(std::string_view key) {
  for (Setting& setting : TheState().settings) {
    if (setting.name == key) return &setting;
  }
  return nullptr;
}

// Parses the whole of `text` as a T; nothing when any of it is left over or out of range.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<SettingValue> Parse(std::string_view text, const SettingValue& like) {
  if (std::holds_alternative<int>(like)) {
    if (auto number = ParseNumber<int>(text)) return SettingValue(*number);
  } else if (std::holds_alternative<float>(like)) {
    if (auto number = ParseNumber<float>(text)) return SettingValue(*number);
  } else if (text == "True" || text == "False") {
    return SettingValue(text == "True");
  }
  return std::nullopt;
}

const char* TypeName(const SettingValue& value) {
  constexpr std::array<const char*, 3> kNames = {"an integer", "a float", "a boolean"};
  return kNames[value.index()];
}

void LogWrongType(std::string_view key) {
  Debug::LogError("[GameSettings]: Setting \"" + std::string(key) + "\" used with the wrong type!");
}

}  // namespace

std::string GameSettingsPrefs::ToText(const SettingValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  std::array<char, 64> buffer{};
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  const std::to_chars_result result = std::holds_alternative<int>(value)
                                          ? std::to_chars(first, last, std::get<int>(value))
                                          : std::to_chars(first, last, std::get<float>(value));
  return std::string(first, result.ec == std::errc() ? result.ptr : first);
}

SettingValue GameSettingsPrefs::Load(std::string_view name, const SettingValue& fallback) {
  const std::string text =
      TheState().store->GetString(std::string(PREFS_PREFIX) + std::string(name));
  if (text.empty()) return fallback;
  if (std::optional<SettingValue> value = Parse(text, fallback)) return *value;
  // The stored text stays as it is until the setting is next written.
  Debug::LogError("[GameSettings]: Stored value \"" + text + "\" of setting \"" +
                  std::string(name) + "\" is not " + TypeName(fallback) + "; using the default.");
  return fallback;
}

void GameSettingsPrefs::Initialise() {
  State& state = TheState();
  state.settings = Defaults();
  std::vector<std::string> names;
  for (const Setting& setting : state.settings) names.push_back(setting.name);
  for (const std::string& name : names) {
    Setting* setting = Find(name);
    setting->value = Load(name, setting->value);
  }
  state.initialised = true;
}

template <SettingType T>
T GameSettingsPrefs::Get(std::string_view key) {
  if (!TheState().initialised) Initialise();
  const Setting* setting = Find(key);
  if (!setting) {
    Debug::LogError(kUnknownKey);
    return T{};
  }
  if (const T* value = std::get_if<T>(&setting->value)) return *value;
  LogWrongType(key);
  return T{};
}

template int GameSettingsPrefs::Get<int>(std::string_view key);
template float GameSettingsPrefs::Get<float>(std::string_view key);
template bool GameSettingsPrefs::Get<bool>(std::string_view key);

void GameSettingsPrefs::Set(std::string_view key, SettingValue value) {
  if (!TheState().initialised) Initialise();
  Setting* setting = Find(key);
  if (!setting) {
    Debug::LogError(kUnknownKey);
    return;
  }
  if (setting->value.index() != value.index()) {
    LogWrongType(key);
    return;
  }
  setting->value = value;
  TheState().store->SetString(std::string(PREFS_PREFIX) + setting->name, ToText(value));
}

void GameSettingsPrefs::Bind(PreferenceStore& store) {
  TheState().store = &store;
  Initialise();
}

PreferenceStore& GameSettingsPrefs::Store() {
  return *TheState().store;
}

void GameSettingsPrefs::Unbind() {
  State& state = TheState();
  state.own_store.Clear();
  state.store = &state.own_store;
  state.initialised = false;
}

}  // namespace unpark
