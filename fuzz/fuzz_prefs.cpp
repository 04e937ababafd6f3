// Damaged stored settings: an input is the stored texts of the settings, one a line, in the
// order below. Whatever is stored, the settings store loads values of each setting's type
// within its range (a count is never negative nor past the most a count may hold), and a
// value written back reads back as itself.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "flow/game_settings_prefs.h"
#include "fuzz_support.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark::fuzz {
namespace {

using Prefs = GameSettingsPrefs;

struct Bounds {
  std::string_view key;
  double min;
  double max;
  SettingValue type = 0;
};

constexpr double kAny = 1e300;
const std::array kSettings{
    Bounds{Prefs::CURRENT_LEVEL_ID_KEY, 0, kAny},
    Bounds{Prefs::CURRENT_BONUS_LEVEL_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::RESET_BONUS_LEVEL_ID_KEY, -kAny, kAny},
    Bounds{Prefs::TOTAL_COINS_COUNT_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::ACTUAL_LEVEL_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::COINS_COUNT_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::PARTICLE_PREF_ID_KEY, 0, 5},
    Bounds{Prefs::KEYS_COUNT_ID_KEY, -kAny, kAny},
    Bounds{Prefs::HURDLE_COUNTER_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::HAMMER_COUNTER_ID_KEY, 0, Prefs::kMaxCount},
    Bounds{Prefs::LAST_KEY_PICKUP_LEVEL_ID_KEY, -kAny, kAny},
    Bounds{Prefs::VOLUME_KEY, 0, 1, 0.0f},
    Bounds{Prefs::VIBRATION_KEY, 0, 1, false},
};

std::string StoredKey(std::string_view key) {
  return std::string(Prefs::PREFS_PREFIX) + std::string(key);
}

// The setting's value, asked for with the type the default store gives it.
SettingValue Current(std::string_view key, const SettingValue& like) {
  if (std::holds_alternative<int>(like)) return Prefs::Get<int>(key);
  if (std::holds_alternative<float>(like)) return Prefs::Get<float>(key);
  return Prefs::Get<bool>(key);
}

double AsNumber(const SettingValue& value) {
  if (const int* number = std::get_if<int>(&value)) return *number;
  if (const float* number = std::get_if<float>(&value)) return *number;
  return std::get<bool>(value) ? 1 : 0;
}

}  // namespace
}  // namespace unpark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace unpark;
  using namespace unpark::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MemoryPreferenceStore store;
  std::size_t start = 0;
  for (const Bounds& setting : kSettings) {
    if (start > input.size()) break;
    const std::size_t end = std::min(input.find('\n', start), input.size());
    store.SetString(StoredKey(setting.key), input.substr(start, end - start));
    start = end + 1;
  }

  std::array<SettingValue, kSettings.size()> loaded{};
  {
    Prefs prefs(store);
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      const Bounds& setting = kSettings[i];
      loaded[i] = Current(setting.key, setting.type);
      const double number = AsNumber(loaded[i]);
      if (!std::isfinite(number) || number < setting.min || number > setting.max) {
        Broken("setting " + std::string(setting.key) + " loaded as " + Prefs::ToText(loaded[i]));
      }
      Prefs::Set(setting.key, loaded[i]);
    }
  }
  // What was written back reads back as itself.
  Prefs again(store);
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const SettingValue value = Current(kSettings[i].key, kSettings[i].type);
    if (value != loaded[i]) {
      Broken("setting " + std::string(kSettings[i].key) + " written as " +
             Prefs::ToText(loaded[i]) + " read back as " + Prefs::ToText(value));
    }
  }
  return 0;
}
