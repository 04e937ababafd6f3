#pragma once

// The integer keys some components read and write straight in the preference store,
// outside the settings store. An absent key reads as 0.

#include <string_view>

namespace unpark::RawPrefKeys {

// 1 once the booster controller has started; its first start grants the boosters.
inline constexpr std::string_view FIRST_TIME_KEY = "FirstTime";
// The level number shown once the sequence has wrapped after its last level.
inline constexpr std::string_view DUMMY_TEXT_KEY = "DummyText";
// The level number that number was counted for, so a relaunch knows whether the level in
// play is the one the player saw or the one a win moved on to.
inline constexpr std::string_view DUMMY_TEXT_LEVEL_KEY = "DummyTextLevel";
// The unlocked entries of the bonus-level menu.
inline constexpr std::string_view UNLOCKED_BONUS_LEVELS_KEY = "Unlocked_Bonus_Levels";
// The coins of a win not credited yet; a run that ends before the credit pays them at the
// next start.
inline constexpr std::string_view PENDING_REWARD_KEY = "PendingReward";
// 1 once the first-start analytics event has been sent.
inline constexpr std::string_view GAME_START_ONE_TIME_KEY = "GameStartOneTime";
// The fewest moves a level was won in, and the stars that win earned, by database index:
// "BestMoves_4" and "BestStars_4" for the level at index 4. Absent until it is won.
inline constexpr std::string_view BEST_MOVES_KEY_PREFIX = "BestMoves_";
inline constexpr std::string_view BEST_STARS_KEY_PREFIX = "BestStars_";
// The daily lot's best, by its date as yyyymmdd.
inline constexpr std::string_view DAILY_BEST_KEY_PREFIX = "DailyBest_";
inline constexpr std::string_view DAILY_STARS_KEY_PREFIX = "DailyStars_";

}  // namespace unpark::RawPrefKeys
