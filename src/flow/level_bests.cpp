/*
 * Rates a finished level and keeps its best win as two integers, moves and stars, in a preference
 * store that the caller passes in. The index overloads only build the keys and hand over to the
 * overloads taking BestKeys, so database levels and daily lots share one set of rules. Record
 * compares through Of, so a damaged pair counts as unsaved and the next valid win replaces it.
 */
#include "flow/level_bests.h"

#include <string>

#include "flow/raw_pref_keys.h"
#include "platform/prefs/preference_store.h"

namespace unpark {
namespace {

std::string Key(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

}  // namespace

int LevelBests::StarsFor(int moves, std::optional<int> optimum, int margin) {
  if (!optimum || moves <= *optimum) return kMaxStars;
  // With an optimum of 10 and a margin of 2, 12 moves earn 2 stars and 13 earn 1.
  if (moves <= *optimum + margin) return kMaxStars - 1;
  return 1;
}

BestKeys BestKeys::OfLevel(int index) {
  return {Key(RawPrefKeys::BEST_MOVES_KEY_PREFIX, index),
          Key(RawPrefKeys::BEST_STARS_KEY_PREFIX, index)};
}

BestKeys BestKeys::OfDaily(int yyyymmdd) {
  return {Key(RawPrefKeys::DAILY_BEST_KEY_PREFIX, yyyymmdd),
          Key(RawPrefKeys::DAILY_STARS_KEY_PREFIX, yyyymmdd)};
}

std::optional<LevelBest> LevelBests::Of(const PreferenceStore& store, int index) {
  return Of(store, BestKeys::OfLevel(index));
}

LevelBest LevelBests::Record(PreferenceStore& store, int index, LevelBest win) {
  return Record(store, BestKeys::OfLevel(index), win);
}

std::optional<LevelBest> LevelBests::Of(const PreferenceStore& store, const BestKeys& keys) {
  const int moves = store.GetInt(keys.moves);
  const int stars = store.GetInt(keys.stars);
  if (moves <= 0 || stars < 1 || stars > kMaxStars) return std::nullopt;
  return LevelBest{moves, stars};
}

LevelBest LevelBests::Record(PreferenceStore& store, const BestKeys& keys, LevelBest win) {
  const std::optional<LevelBest> saved = Of(store, keys);
  const bool better =
      !saved || win.moves < saved->moves || (win.moves == saved->moves && win.stars > saved->stars);
  // A win without a positive move count is never written, since Of would read it back as no best.
  if (!better || win.moves <= 0) return saved.value_or(win);
  store.SetInt(keys.moves, win.moves);
  store.SetInt(keys.stars, win.stars);
  return win;
}

}  // namespace unpark
