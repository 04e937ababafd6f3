/*
 * Runs GameSettingsPrefs, and the GameController properties built on it, over memory and SQLite
 * stores, comparing getter results, stored text and log lines. The calls are static and act on the
 * settings object in play, so a test simulates a restart by destroying that object and binding a
 * new one. A set value is kept in memory and written to the store as text at once; a newly bound
 * object parses and range-checks that text. Settings hold on to a store they do not own, so tests
 * with a local store reset settings_ before the store goes away.
 */
#include "flow/game_settings_prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/sqlite/sqlite_preference_store.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using P = GameSettingsPrefs;

constexpr std::string_view kUnknownKey = "[GameSettings]: Unknown setting key!";

// Get and Set take the bare name, the store the prefixed one: "volume" is kept under
// "settings_volume".
std::string StoredKey(std::string_view name) {
  return "settings_" + std::string(name);
}

class GameSettingsPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Bind(store_); }

  // The old settings must be gone before the new ones are constructed. Assigning make_unique
  // directly would run the old destructor last, and that destructor takes the settings out of
  // play.
  void Bind(PreferenceStore& store) {
    settings_.reset();
    settings_ = std::make_unique<P>(store);
  }

  // Binds a fresh store holding `text` under the stored key of `name`.
  void BindWithStored(std::string_view name, std::string_view text) {
    // Clearing first drops what an earlier case stored, so the given text is the sole entry at
    // load.
    store_.Clear();
    store_.SetString(StoredKey(name), text);
    Bind(store_);
  }

  // Declared before settings_, so it is destroyed after them and outlives the object bound to it.
  MemoryPreferenceStore store_;
  std::unique_ptr<P> settings_;
};

TEST_F(GameSettingsPrefsTest, FreshInstallHasTheDefaultsAndWritesNothing) {
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_EQ(GameController::Id(), 0);
  EXPECT_EQ(GameController::Total_CoinsCount(), 0);
  EXPECT_EQ(GameController::CoinsCount(), 0);
  EXPECT_EQ(GameController::Hurdle_Counter_Id(), 0);
  EXPECT_EQ(GameController::Hammer_Counter_Id(), 0);
  EXPECT_EQ(GameController::Particle_Pref_Id(), 0);
  for (std::string_view unused :
       {P::RESET_BONUS_LEVEL_ID_KEY, P::KEYS_COUNT_ID_KEY, P::LAST_KEY_PICKUP_LEVEL_ID_KEY}) {
    EXPECT_EQ(P::Get<int>(unused), 0) << unused;
  }
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 1.0f);
  EXPECT_TRUE(P::Get<bool>(P::VIBRATION_KEY));
  EXPECT_FALSE(P::Get<bool>(P::REDUCED_MOTION_KEY));
  EXPECT_EQ(P::Get<float>(P::EFFECTS_VOLUME_KEY), 1.0f);
  // Checked after the reads, so a getter that saved its default would be caught as well as a
  // constructor that did.
  EXPECT_TRUE(store_.All().empty());

  EXPECT_FALSE(GameController::StartStage()) << "no game in play";
  EXPECT_FALSE(GameController::WinStage());
}

struct Property {
  std::string_view name;
  int (*get)();
  void (*set)(int);
};

TEST_F(GameSettingsPrefsTest, EachProgressPropertyUsesItsOwnSetting) {
  using G = GameController;
  const Property properties[] = {
      {P::CURRENT_LEVEL_ID_KEY, G::CurrentLevelId, G::SetCurrentLevelId},
      {P::CURRENT_BONUS_LEVEL_ID_KEY, G::Id, G::SetId},
      {P::RESET_BONUS_LEVEL_ID_KEY, G::Dummy_LevelId, G::SetDummy_LevelId},
      {P::TOTAL_COINS_COUNT_ID_KEY, G::Total_CoinsCount, G::SetTotal_CoinsCount},
      {P::ACTUAL_LEVEL_ID_KEY, G::ActualLevelId, G::SetActualLevelId},
      {P::COINS_COUNT_ID_KEY, G::CoinsCount, G::SetCoinsCount},
      {P::PARTICLE_PREF_ID_KEY, G::Particle_Pref_Id, G::SetParticle_Pref_Id},
      {P::HURDLE_COUNTER_ID_KEY, G::Hurdle_Counter_Id, G::SetHurdle_Counter_Id},
      {P::HAMMER_COUNTER_ID_KEY, G::Hammer_Counter_Id, G::SetHammer_Counter_Id},
  };
  // The nine properties get 100 to 108, and the whole table is set before the first read: two
  // properties sharing a key would leave the earlier one holding the later value. Set does not
  // apply the load ranges (a stored current level of 33 is already refused), so this test must
  // read back without rebinding.
  int value = 100;
  for (const Property& property : properties) property.set(value++);
  value = 100;
  for (const Property& property : properties) {
    EXPECT_EQ(property.get(), value) << property.name;
    EXPECT_EQ(P::Get<int>(property.name), value) << property.name;
    EXPECT_EQ(store_.GetString(StoredKey(property.name)), std::to_string(value)) << property.name;
    ++value;
  }
  // An equal count shows that no setter wrote a second entry on the side.
  EXPECT_EQ(store_.All().size(), std::size(properties));
}

// The process id keeps test processes running side by side apart. The constructor just removes
// leftovers; creating the directory is left to the store that opens a file in it.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("unpark-settings-" + std::to_string(getpid()));
  TempDir() { fs::remove_all(path); }
  ~TempDir() {
    // The error_code overload does not report a failed delete by throwing, which in a destructor
    // would end the test program.
    std::error_code error;
    fs::remove_all(path, error);
  }
};

TEST_F(GameSettingsPrefsTest, SettingsSurviveARestartThroughTheStoreFile) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.sqlite";
  {
    // Each block stands for one run of the game. The first store is closed before the second opens
    // the same file, so the later reads can only be served from disk.
    SqlitePreferenceStore store(file);
    Bind(store);
    GameController::SetCurrentLevelId(5);
    P::Set(P::VOLUME_KEY, 0.0f);
    P::Set(P::VIBRATION_KEY, false);
    EXPECT_EQ(store.GetString("settings_current_level_id"), "5");
    // Set does not flush, so the writes are committed explicitly before the store closes. The read
    // above sees "5" earlier because it asks the same store object.
    store.CommitFrame();
    settings_.reset();
  }
  {
    SqlitePreferenceStore store(file);
    Bind(store);
    EXPECT_EQ(GameController::CurrentLevelId(), 5);
    EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 0.0f);
    EXPECT_FALSE(P::Get<bool>(P::VIBRATION_KEY));
    // An index that was not stored is not treated as damaged: it keeps its default 0 instead of
    // following the level number 5.
    EXPECT_EQ(GameController::ActualLevelId(), 0);
    settings_.reset();
  }
}

// The literal's type picks the alternative in SettingValue, and it must match the setting: volume
// needs 0.0f, as a plain 0 would be an int and be refused.
struct TextCase {
  std::string_view name;
  SettingValue value;
  std::string_view text;
};

TEST_F(GameSettingsPrefsTest, ValuesAreStoredAsTextThatReadsBackExactly) {
  // Floats are written with just enough digits to give the same float again: 0.1f becomes "0.1",
  // but a third needs "0.33333334". The neighbour just below 1 must not round to "1", and the
  // smallest denormal must not collapse to zero.
  const TextCase cases[] = {
      // A setting nothing reads takes any int.
      {P::RESET_BONUS_LEVEL_ID_KEY, -7, "-7"},
      {P::RESET_BONUS_LEVEL_ID_KEY, std::numeric_limits<int>::max(), "2147483647"},
      {P::VOLUME_KEY, 0.0f, "0"},
      {P::VOLUME_KEY, 1.0f, "1"},
      {P::VOLUME_KEY, 0.1f, "0.1"},
      {P::VOLUME_KEY, 1.0f / 3.0f, "0.33333334"},
      {P::VOLUME_KEY, 2.5e-7f, "2.5e-07"},
      {P::VOLUME_KEY, std::nextafter(1.0f, 0.0f), "0.99999994"},
      {P::VOLUME_KEY, std::numeric_limits<float>::denorm_min(), "1e-45"},
      {P::VIBRATION_KEY, false, "False"},
      {P::VIBRATION_KEY, true, "True"},
  };
  for (const TextCase& c : cases) {
    P::Set(c.name, c.value);
    EXPECT_EQ(store_.GetString(StoredKey(c.name)), c.text) << c.text;
    // Without a new object, Get would answer from the value in memory and the stored text would
    // not be parsed.
    Bind(store_);
    // Comparing bits is stricter than ==, which would accept -0.0f for 0.0f.
    if (std::holds_alternative<float>(c.value)) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(P::Get<float>(c.name)),
                std::bit_cast<std::uint32_t>(std::get<float>(c.value)))
          << c.text;
    } else if (std::holds_alternative<int>(c.value)) {
      EXPECT_EQ(P::Get<int>(c.name), std::get<int>(c.value)) << c.text;
    } else {
      EXPECT_EQ(P::Get<bool>(c.name), std::get<bool>(c.value)) << c.text;
    }
  }
}

TEST_F(GameSettingsPrefsTest, SetWritesThroughAtOnceAndNeverFlushes) {
  P::Set(P::HAMMER_COUNTER_ID_KEY, 3);
  EXPECT_EQ(store_.GetString("settings_hammer_counter_id"), "3");
  // The store counts flushes; 0 shows that durable saving is left to the caller.
  EXPECT_EQ(store_.FlushCount(), 0);
}

TEST_F(GameSettingsPrefsTest, EmptyStoredTextCountsAsAbsent) {
  store_.SetString(StoredKey(P::VOLUME_KEY), "");
  store_.SetString(StoredKey(P::VIBRATION_KEY), "");
  LogCapture capture;
  BindWithStored(P::CURRENT_LEVEL_ID_KEY, "");
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 1.0f);
  EXPECT_TRUE(P::Get<bool>(P::VIBRATION_KEY));
  // Silence is the difference from damaged text: "abc" gives the same level 0, but with an error
  // line.
  EXPECT_TRUE(capture.Lines().empty());
}

struct BadText {
  std::string_view name;
  std::string_view text;
};

TEST_F(GameSettingsPrefsTest, StoredTextThatDoesNotParseKeepsTheDefaultAndIsReported) {
  // The whole text must be a number of the setting's type, so a trailing letter, a leading space
  // and a decimal comma are refused, as is 99999999999, which does not fit an int. Values that
  // parse must also be in range: 33 is one past the last level number, and volume runs from 0 to
  // 1. NaN needs its own case because it compares false with both bounds.
  const BadText cases[] = {
      {P::CURRENT_LEVEL_ID_KEY, "abc"},
      {P::CURRENT_LEVEL_ID_KEY, "5x"},
      {P::CURRENT_LEVEL_ID_KEY, " 5"},
      {P::CURRENT_LEVEL_ID_KEY, "2.5"},
      {P::TOTAL_COINS_COUNT_ID_KEY, "99999999999"},
      {P::VOLUME_KEY, "loud"},
      {P::VOLUME_KEY, "0,5"},
      {P::VIBRATION_KEY, "yes"},
      // Numbers the game never writes: the next win would overflow them, or a Part would
      // index with them.
      {P::CURRENT_LEVEL_ID_KEY, "2147483647"},
      {P::CURRENT_LEVEL_ID_KEY, "-1"},
      {P::CURRENT_LEVEL_ID_KEY, "33"},
      {P::ACTUAL_LEVEL_ID_KEY, "-1"},
      {P::ACTUAL_LEVEL_ID_KEY, "2147483647"},
      {P::TOTAL_COINS_COUNT_ID_KEY, "-5"},
      {P::TOTAL_COINS_COUNT_ID_KEY, "2147483647"},
      {P::HAMMER_COUNTER_ID_KEY, "-1"},
      {P::PARTICLE_PREF_ID_KEY, "6"},
      {P::VOLUME_KEY, "nan"},
      {P::VOLUME_KEY, "inf"},
      {P::VOLUME_KEY, "-0.5"},
      {P::VOLUME_KEY, "1.5"},
  };
  for (const BadText& c : cases) {
    // Opened before binding, because loading is what reports; a fresh capture per case keeps the
    // count at one.
    LogCapture capture;
    BindWithStored(c.name, c.text);
    // The same four reads in each case show that damage to one setting does not spread to
    // unrelated ones.
    EXPECT_EQ(P::Get<int>(P::CURRENT_LEVEL_ID_KEY), 0) << c.text;
    EXPECT_EQ(P::Get<int>(P::TOTAL_COINS_COUNT_ID_KEY), 0) << c.text;
    EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 1.0f) << c.text;
    EXPECT_TRUE(P::Get<bool>(P::VIBRATION_KEY)) << c.text;
    ASSERT_EQ(capture.Lines().size(), 1u) << c.text;
    const LogLine line = capture.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::kError);
    // The quotes are part of the search, so a short text such as "6" cannot match inside a longer
    // number.
    EXPECT_NE(line.text.find("\"" + std::string(c.name) + "\""), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("\"" + std::string(c.text) + "\""), std::string::npos) << line.text;
    EXPECT_EQ(store_.GetString(StoredKey(c.name)), c.text);
  }
}

// A level number and a database index stored together, one of them damaged.
struct LevelPair {
  std::string_view current;  // empty: not stored
  std::string_view actual;
  int expectedCurrent;
  int expectedActual;
  std::string_view repair;  // how the log line ends
};

TEST_F(GameSettingsPrefsTest, ADamagedLevelNumberOrIndexFollowsItsSoundPartner) {
  // A sound value is copied to its damaged partner: "abc" with 25 gives 25 for both. A level
  // number that was not stored counts as a sound 0. In the third case 40 is a valid index, hence
  // the single log line, but too high for a level number, so both fall back to 0.
  const LevelPair cases[] = {
      {"abc", "25", 25, 25, "following \"actual_level_id\" (25)."},
      {"-1", "0", 0, 0, "following \"actual_level_id\" (0)."},
      {"33", "40", 0, 0, "using the default, and so does \"actual_level_id\"."},
      {"", "x", 0, 0, "following \"current_level_id\" (0)."},
      {"7", "-1", 7, 7, "following \"current_level_id\" (7)."},
      {"32", "2147483647", 32, 32, "following \"current_level_id\" (32)."},
  };
  for (const LevelPair& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " / " + std::string(c.actual));
    store_.Clear();
    if (!c.current.empty()) store_.SetString(StoredKey(P::CURRENT_LEVEL_ID_KEY), c.current);
    store_.SetString(StoredKey(P::ACTUAL_LEVEL_ID_KEY), c.actual);
    LogCapture capture;
    Bind(store_);
    EXPECT_EQ(GameController::CurrentLevelId(), c.expectedCurrent);
    EXPECT_EQ(GameController::ActualLevelId(), c.expectedActual);
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string line = capture.Lines()[0].text;
    EXPECT_TRUE(line.ends_with(c.repair)) << line;
  }
}

TEST_F(GameSettingsPrefsTest, AStoreFileWithNumbersOutOfRangeStartsFromTheDefaultsOfThoseOnly) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.sqlite";
  {
    SqlitePreferenceStore store(file);
    store.SetString(StoredKey(P::CURRENT_LEVEL_ID_KEY), "2147483647");
    store.SetString(StoredKey(P::ACTUAL_LEVEL_ID_KEY), "-1");
    // One billion is the highest total accepted, so it must load although two other entries in the
    // file are refused.
    store.SetString(StoredKey(P::TOTAL_COINS_COUNT_ID_KEY), "1000000000");
    store.SetString(StoredKey(P::VOLUME_KEY), "0");
    store.Flush();
  }
  LogCapture capture;
  SqlitePreferenceStore store(file);
  Bind(store);
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_EQ(GameController::Total_CoinsCount(), 1'000'000'000) << "the top of the range loads";
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 0.0f);
  std::vector<std::string> errors;
  // Lines of other levels are left out, so the count covers errors alone.
  for (const LogLine& line : capture.Lines()) {
    if (line.level == LogLevel::kError) errors.push_back(line.text);
  }
  // With both halves damaged there is no partner to follow, so each gets its own error, the level
  // number first.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"current_level_id\" is out of its range"), std::string::npos);
  EXPECT_NE(errors[1].find("\"actual_level_id\" is out of its range"), std::string::npos);
  // settings_ is a fixture member and would otherwise outlive the local store it is bound to.
  settings_.reset();
}

TEST_F(GameSettingsPrefsTest, UnknownKeyIsReportedGivesZeroAndStoresNothing) {
  P::Set(P::CURRENT_LEVEL_ID_KEY, 4);
  // Emptied after the valid Set, so the later emptiness check covers just the refused ones. The 4
  // still reads back at the end because values are held in memory.
  store_.Clear();
  LogCapture capture;
  EXPECT_EQ(P::Get<int>("current_level"), 0);
  EXPECT_EQ(P::Get<float>("Volume"), 0.0f);
  EXPECT_FALSE(P::Get<bool>(""));
  P::Set("settings_current_level_id", 9);
  P::Set("coins", 9);
  // Three reads and two writes give one line each. Names must match exactly, in case too, and the
  // prefixed store key is not a setting name.
  const std::vector<LogLine> expected(5, LogLine{LogLevel::kError, std::string(kUnknownKey)});
  EXPECT_EQ(capture.Lines(), expected);
  EXPECT_TRUE(store_.All().empty());
  EXPECT_EQ(GameController::CurrentLevelId(), 4);
}

TEST_F(GameSettingsPrefsTest, ValueOfAnotherTypeIsReportedAndChangesNothing) {
  LogCapture capture;
  // No conversion takes place, even from 0 to 0.0f. A mistyped read gives zero of the requested
  // type, not the default: volume read as int is 0 while its float stays 1. The two misuses of
  // volume and the bool for the level make three lines.
  P::Set(P::VOLUME_KEY, 0);
  P::Set(P::CURRENT_LEVEL_ID_KEY, true);
  EXPECT_EQ(P::Get<int>(P::VOLUME_KEY), 0);
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 1.0f);
  EXPECT_EQ(P::Get<int>(P::CURRENT_LEVEL_ID_KEY), 0);
  EXPECT_TRUE(store_.All().empty());
  EXPECT_EQ(capture.Count("[GameSettings]: Setting \"volume\" used with the wrong type!",
                          LogLevel::kError),
            2);
  EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST_F(GameSettingsPrefsTest, SettingsLeaveNothingBehindWhenTheyGo) {
  GameController::SetCurrentLevelId(2);
  P::Set(P::VOLUME_KEY, 0.0f);
  // Destroying the settings also clears the static store pointer, so later static calls cannot
  // reach store_.
  settings_.reset();
  EXPECT_EQ(P::Store(), nullptr);

  // Nothing in play: every setting reads as its default, and nothing is kept.
  LogCapture capture;
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 1.0f);
  GameController::SetCurrentLevelId(7);
  EXPECT_EQ(GameController::CurrentLevelId(), 0);
  EXPECT_EQ(capture.Count("[GameSettings]: No settings in play; setting \"current_level_id\" is "
                          "not kept!",
                          LogLevel::kError),
            1);
  EXPECT_EQ(store_.GetString("settings_current_level_id"), "2");

  // Settings in memory only start from the defaults, whatever another store holds.
  {
    // Settings without a store come into play on construction. They must leave scope before Bind,
    // as only one settings object may be in play at a time.
    P memory;
    EXPECT_EQ(GameController::CurrentLevelId(), 0);
    GameController::SetCurrentLevelId(9);
    EXPECT_EQ(GameController::CurrentLevelId(), 9);
  }
  Bind(store_);
  // Reading 2 shows that neither the dropped 7 nor the memory-only 9 reached the store.
  EXPECT_EQ(GameController::CurrentLevelId(), 2);
  EXPECT_EQ(P::Get<float>(P::VOLUME_KEY), 0.0f);
}

}  // namespace
}  // namespace unpark
