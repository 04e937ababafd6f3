#include "flow/game_settings_prefs.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "level/level_numbers.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_map.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

constexpr std::string_view kUnknownKey = "[GameSettings]: Unknown setting key!";

// The settings in play: the store made last, until it goes. Only a door, never the state.
GameSettingsPrefs* in_play = nullptr;

// What a stored number may be. A value the game never writes (a level number past the
// sequence, a negative count, a count so large the next win overflows it) is treated as
// damage, like a text that does not parse.
struct Range {
  double min = std::numeric_limits<int>::min();
  double max = std::numeric_limits<int>::max();
};

// Counts that only grow by small steps in play.
constexpr Range kCount{0, GameSettingsPrefs::kMaxCount};
constexpr Range kAny{};

struct Default {
  std::string_view name;
  SettingValue value;
  Range range = kAny;
};

// In the order the settings are created and loaded.
constexpr Default kDefaults[] = {
    {GameSettingsPrefs::CURRENT_LEVEL_ID_KEY, 0, {0, kPlayedLevelNumbers - 1}},
    {GameSettingsPrefs::CURRENT_BONUS_LEVEL_ID_KEY, 0, kCount},
    {GameSettingsPrefs::RESET_BONUS_LEVEL_ID_KEY, 0},
    {GameSettingsPrefs::TOTAL_COINS_COUNT_ID_KEY, 0, kCount},
    {GameSettingsPrefs::ACTUAL_LEVEL_ID_KEY, 0, kCount},
    {GameSettingsPrefs::COINS_COUNT_ID_KEY, 0, kCount},
    {GameSettingsPrefs::PARTICLE_PREF_ID_KEY, 0, {0, 5}},
    {GameSettingsPrefs::KEYS_COUNT_ID_KEY, 0},
    {GameSettingsPrefs::HURDLE_COUNTER_ID_KEY, 0, kCount},
    {GameSettingsPrefs::HAMMER_COUNTER_ID_KEY, 0, kCount},
    {GameSettingsPrefs::LAST_KEY_PICKUP_LEVEL_ID_KEY, 0},
    {GameSettingsPrefs::VOLUME_KEY, 1.0f, {0, 1}},
    {GameSettingsPrefs::VIBRATION_KEY, true},
    {GameSettingsPrefs::REDUCED_MOTION_KEY, false},
    {GameSettingsPrefs::EFFECTS_VOLUME_KEY, 1.0f, {0, 1}},
};

const Default* DefaultEntry(std::string_view key) {
  for (const Default& setting : kDefaults) {
    if (setting.name == key) return &setting;
  }
  return nullptr;
}

// False for a number outside `range`, and for a float that is no number at all.
bool InRange(const SettingValue& value, const Range& range) {
  if (std::holds_alternative<bool>(value)) return true;
  // Each in double: an int as float would round the int limit past itself.
  const double number = std::holds_alternative<int>(value)
                            ? static_cast<double>(std::get<int>(value))
                            : static_cast<double>(std::get<float>(value));
  return number >= range.min && number <= range.max;
}

const SettingValue* DefaultOf(std::string_view key) {
  const Default* setting = DefaultEntry(key);
  return setting ? &setting->value : nullptr;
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
    if (auto number = ParseFloat(text)) return SettingValue(*number);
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
  if (const float* number = std::get_if<float>(&value)) return FloatText(*number);
  return std::to_string(std::get<int>(value));
}

GameSettingsPrefs::GameSettingsPrefs(PreferenceStore& store) : store_(&store) {
  Initialise();
  in_play = this;
}

GameSettingsPrefs::GameSettingsPrefs()
    : own_store_(std::make_unique<PreferenceMap>()), store_(own_store_.get()) {
  Initialise();
  in_play = this;
}

GameSettingsPrefs::~GameSettingsPrefs() {
  if (in_play == this) in_play = nullptr;
}

GameSettingsPrefs& GameSettingsPrefs::AddTo(Scene& scene, PreferenceStore& store) {
  return scene.AddService(std::make_unique<GameSettingsPrefs>(store));
}

GameSettingsPrefs& GameSettingsPrefs::AddTo(Scene& scene) {
  return scene.AddService(std::make_unique<GameSettingsPrefs>());
}

GameSettingsPrefs* GameSettingsPrefs::Of(const Scene& scene) {
  return scene.FindService<GameSettingsPrefs>();
}

GameSettingsPrefs* GameSettingsPrefs::InPlay() {
  return in_play;
}

PreferenceStore* GameSettingsPrefs::Store() {
  return in_play ? in_play->store_ : nullptr;
}

GameSettingsPrefs::Setting* GameSettingsPrefs::Find(std::string_view key) {
  for (Setting& setting : settings_) {
    if (setting.name == key) return &setting;
  }
  return nullptr;
}

GameSettingsPrefs::Loaded GameSettingsPrefs::Load(std::string_view name,
                                                  const SettingValue& fallback) const {
  const std::string text = store_->GetString(std::string(PREFS_PREFIX) + std::string(name));
  if (text.empty()) return {fallback, false, {}};
  const std::optional<SettingValue> value = Parse(text, fallback);
  const Default* entry = DefaultEntry(name);
  if (value && (!entry || InRange(*value, entry->range))) return {*value, true, {}};
  const std::string what =
      value ? "is out of its range" : std::string("is not ") + TypeName(fallback);
  return {fallback, true,
          "[GameSettings]: Stored value \"" + text + "\" of setting \"" + std::string(name) +
              "\" " + what};
}

void GameSettingsPrefs::Initialise() {
  settings_.clear();
  std::vector<Loaded> loaded;
  for (const Default& setting : kDefaults) {
    settings_.push_back({std::string(setting.name), setting.value});
    loaded.push_back(Load(setting.name, setting.value));
  }
  std::vector<std::string> repairs(loaded.size(), "using the default.");
  RepairLevelNumbers(loaded, repairs);
  for (std::size_t i = 0; i < settings_.size(); ++i) {
    settings_[i].value = loaded[i].value;
    // The stored text stays as it is until the setting is next written.
    if (!loaded[i].damage.empty()) Debug::LogError(loaded[i].damage + "; " + repairs[i]);
  }
}

// The level number and the database index go together: a level started from one that
// fell back alone would be another level than the number says (the first level's
// tutorial on a late lot). A damaged one follows its sound partner where it can.
void GameSettingsPrefs::RepairLevelNumbers(std::vector<Loaded>& loaded,
                                           std::vector<std::string>& repairs) {
  const auto at = [](std::string_view key) {
    std::size_t i = 0;
    while (kDefaults[i].name != key) ++i;
    return i;
  };
  const std::size_t current = at(CURRENT_LEVEL_ID_KEY);
  const std::size_t actual = at(ACTUAL_LEVEL_ID_KEY);
  const bool currentDamaged = !loaded[current].damage.empty();
  const bool actualDamaged = !loaded[actual].damage.empty();
  if (currentDamaged == actualDamaged) return;
  if (actualDamaged) {
    loaded[actual].value = loaded[current].value;
    repairs[actual] = "following \"" + std::string(CURRENT_LEVEL_ID_KEY) + "\" (" +
                      ToText(loaded[current].value) + ").";
    return;
  }
  const SettingValue index = loaded[actual].value;
  if (loaded[actual].stored && InRange(index, kDefaults[current].range)) {
    loaded[current].value = index;
    repairs[current] =
        "following \"" + std::string(ACTUAL_LEVEL_ID_KEY) + "\" (" + ToText(index) + ").";
    return;
  }
  if (!loaded[actual].stored) return;
  loaded[actual].value = kDefaults[actual].value;
  repairs[current] = "using the default, and so does \"" + std::string(ACTUAL_LEVEL_ID_KEY) + "\".";
}

template <SettingType T>
T GameSettingsPrefs::Get(std::string_view key) {
  GameSettingsPrefs* settings = InPlay();
  const SettingValue* value = nullptr;
  if (settings) {
    const Setting* setting = settings->Find(key);
    value = setting ? &setting->value : nullptr;
  } else {
    // Nothing in play yet: every setting reads as its default.
    value = DefaultOf(key);
  }
  if (!value) {
    Debug::LogError(kUnknownKey);
    return T{};
  }
  if (const T* typed = std::get_if<T>(value)) return *typed;
  LogWrongType(key);
  return T{};
}

template int GameSettingsPrefs::Get<int>(std::string_view key);
template float GameSettingsPrefs::Get<float>(std::string_view key);
template bool GameSettingsPrefs::Get<bool>(std::string_view key);

void GameSettingsPrefs::Set(std::string_view key, SettingValue value) {
  GameSettingsPrefs* settings = InPlay();
  if (!settings) {
    Debug::LogError("[GameSettings]: No settings in play; setting \"" + std::string(key) +
                    "\" is not kept!");
    return;
  }
  Setting* setting = settings->Find(key);
  if (!setting) {
    Debug::LogError(kUnknownKey);
    return;
  }
  if (setting->value.index() != value.index()) {
    LogWrongType(key);
    return;
  }
  setting->value = value;
  settings->store_->SetString(std::string(PREFS_PREFIX) + setting->name, ToText(value));
}

}  // namespace unpark
