#pragma once

// The typed settings store: a fixed set of named settings, each with a default and a
// type that never changes, loaded once from the preference store and written back
// (as text, under "settings_" + name) on every change. It never flushes the preference
// store; saving is the preference store's business.
//
// One settings store belongs to each game scene (a scene service, `AddTo`); the static
// `Get` and `Set` reach the store of the scene in play, the one made last. When it goes,
// nothing of it stays behind. With no store in play, `Get` gives each setting's default
// and `Set` keeps nothing (with an error line).

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace unpark {

class PreferenceMap;
class PreferenceStore;
class Scene;

// A setting's value; its alternative is the setting's type.
using SettingValue = std::variant<int, float, bool>;

template <typename T>
concept SettingType = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, bool>;

class GameSettingsPrefs {
 public:
  static constexpr std::string_view PREFS_PREFIX = "settings_";

  static constexpr std::string_view CURRENT_LEVEL_ID_KEY = "current_level_id";
  static constexpr std::string_view CURRENT_BONUS_LEVEL_ID_KEY = "current_bonus_level_id";
  static constexpr std::string_view RESET_BONUS_LEVEL_ID_KEY = "reset_bonus_level_id";
  static constexpr std::string_view TOTAL_COINS_COUNT_ID_KEY = "total_coins_count_id";
  static constexpr std::string_view ACTUAL_LEVEL_ID_KEY = "actual_level_id";
  static constexpr std::string_view COINS_COUNT_ID_KEY = "coins_count_id";
  static constexpr std::string_view PARTICLE_PREF_ID_KEY = "particle_pref_id";
  static constexpr std::string_view KEYS_COUNT_ID_KEY = "keys_count_id";
  static constexpr std::string_view HURDLE_COUNTER_ID_KEY = "hurdle_counter_id";
  static constexpr std::string_view HAMMER_COUNTER_ID_KEY = "hammer_counter_id";
  static constexpr std::string_view LAST_KEY_PICKUP_LEVEL_ID_KEY = "last_key_pickup_level_id";
  static constexpr std::string_view VOLUME_KEY = "volume";
  static constexpr std::string_view VIBRATION_KEY = "vibration";
  // The camera's moves, the bounce-ins and the shakes cut short instead, for players whom
  // motion troubles.
  static constexpr std::string_view REDUCED_MOTION_KEY = "reduced_motion";
  // The sound effects' own volume, 0 to 1, under the master volume.
  static constexpr std::string_view EFFECTS_VOLUME_KEY = "effects_volume";

  // The most a stored count (coins, boosters, the bonus-stage counter) may hold: far above
  // any player's total, far enough below the int limit that no reward, purchase or win
  // overflows it. A stored count above it reads as damage, so nothing may write one.
  static constexpr int kMaxCount = 1'000'000'000;

  // The current value of setting `key`, asked for with the setting's own type. A name
  // that is no setting logs "[GameSettings]: Unknown setting key!" and gives 0, 0.0 or
  // false; so does a setting of another type, with its own error line.
  template <SettingType T>
  static T Get(std::string_view key);

  // Makes `value` the setting's value and writes its text form to the preference store.
  // An unknown name, or a value of another type than the setting's, logs an error and
  // changes nothing.
  static void Set(std::string_view key, SettingValue value);

  // Loads every setting from `store`, which must outlive these settings, and puts them
  // in play. Without a store the settings live in memory only, for as long as they do.
  explicit GameSettingsPrefs(PreferenceStore& store);
  GameSettingsPrefs();
  ~GameSettingsPrefs();
  GameSettingsPrefs(const GameSettingsPrefs&) = delete;
  GameSettingsPrefs& operator=(const GameSettingsPrefs&) = delete;

  // The settings of `scene`, a scene service over `store` (or memory only); and finds them.
  static GameSettingsPrefs& AddTo(Scene& scene, PreferenceStore& store);
  static GameSettingsPrefs& AddTo(Scene& scene);
  static GameSettingsPrefs* Of(const Scene& scene);

  // The preference store of the settings in play (the few raw integer keys live there
  // too), or null when none are.
  static PreferenceStore* Store();

  // The text a value is stored as: a decimal integer, the shortest decimal float that
  // reads back to the same float, or "True"/"False". Never depends on the locale.
  static std::string ToText(const SettingValue& value);

 private:
  struct Setting {
    std::string name;
    SettingValue value;
  };

  static GameSettingsPrefs* InPlay();
  Setting* Find(std::string_view key);
  // A setting as read from the store: its value, whether a text was stored, and what is
  // wrong with that text (empty when nothing is).
  struct Loaded {
    SettingValue value;
    bool stored = false;
    std::string damage;
  };

  // The stored value of setting `name`, converted to the type of `fallback`; `fallback`
  // when nothing (or an empty text) is stored, or when the text does not convert.
  Loaded Load(std::string_view name, const SettingValue& fallback) const;
  void Initialise();
  // Keeps the level number and the database index together when one of them is damaged;
  // `repairs` says, for each setting, what its damage is replaced with.
  static void RepairLevelNumbers(std::vector<Loaded>& loaded, std::vector<std::string>& repairs);

  std::unique_ptr<PreferenceMap> own_store_;
  PreferenceStore* store_ = nullptr;
  std::vector<Setting> settings_;
};

}  // namespace unpark
