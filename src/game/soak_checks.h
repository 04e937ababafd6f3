#pragma once

// What the soak holds the game to after every frame:
//   - no two parked cars overlap;
//   - no car is outside the lot unless it is leaving;
//   - the live car list matches the field: no car twice, no parked car on the lot that
//     the list has lost;
//   - the coin balance (with a win's reward still owed) equals the rewards credited minus
//     the purchases made, counted here from the wins seen, the coin bonuses granted and
//     the goods bought;
//   - the saved settings equal the ones in play, once each frame's writes are committed;
//   - and, across a restart, the saved balance and settings are what the last run left.
// Each broken rule comes back as one line saying what broke.

#include <optional>
#include <string>
#include <vector>

#include "flow/game_settings_prefs.h"
#include "platform/log/debug_log.h"

namespace unpark {

class GameScene;
class PreferenceStore;
struct LevelAssets;

class SoakChecks {
 public:
  // The store has opened, before a scene starts over it: after a restart, what it holds
  // must be what the last scene left in play.
  std::vector<std::string> Reopened(const PreferenceStore& store) const;
  // A scene has started over `store`: a first start opens the coin ledger at what was
  // saved; a restart checks that the coins are what the last scene left.
  std::vector<std::string> Begin(const PreferenceStore& store);
  // What the scene in play leaves behind, just before it is torn down.
  void End();

  // After each frame, with the debug lines the frame wrote.
  std::vector<std::string> AfterFrame(GameScene& game, const PreferenceStore& store,
                                      const std::vector<LogLine>& lines);

  // A purchase the soak saw go through: the goods arrived, so the price is owed.
  void Spent(int coins);

  long long credited() const { return credited_; }
  long long spent() const { return spentTotal_; }

  // Settings in play as (stored key, stored text).
  static std::vector<std::pair<std::string, std::string>> SettingsInPlay();

 private:
  void CheckCars(GameScene& game, std::vector<std::string>& out) const;
  void CheckLedger(GameScene& game, const PreferenceStore& store, const std::vector<LogLine>& lines,
                   std::vector<std::string>& out);
  static void CheckSettings(const PreferenceStore& store,
                            const std::vector<std::pair<std::string, std::string>>& wanted,
                            const std::string& when, std::vector<std::string>& out);
  static long long Owned(const PreferenceStore& store);
  const std::vector<std::pair<std::string, std::string>>& SettingsInPlayNow();

  long long expected_ = 0;  // balance plus the reward still owed
  long long credited_ = 0;
  long long spentTotal_ = 0;
  bool started_ = false;
  // The reward of the last win of this scene, which a coin bonus pays once more.
  std::optional<int> lastReward_;
  bool bonusPaid_ = false;
  std::vector<std::pair<std::string, std::string>> leftBehind_;
  // The settings in play at the last frame checked, and their stored texts.
  std::vector<SettingValue> inPlayValues_;
  std::vector<std::pair<std::string, std::string>> inPlayTexts_;
};

}  // namespace unpark
