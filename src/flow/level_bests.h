#pragma once

// The best win of each level, kept in the preference store by database index: the fewest
// moves it was won in and the stars that win earned against the fewest the level needs.
// A level with no saved best has not been won (or was won before bests were kept).
//
// Stars: 3 for a win in the fewest moves the level needs (or fewer, where the counted
// moves and the solver's differ), 2 within `margin` moves more, 1 otherwise. Without a
// known optimum every win earns 3: there is no line to measure it against.

#include <optional>
#include <string>

namespace unpark {

class PreferenceStore;

struct LevelBest {
  int moves = 0;
  int stars = 0;

  friend bool operator==(const LevelBest&, const LevelBest&) = default;
};

// Where one level's best is kept: its moves and its stars.
struct BestKeys {
  std::string moves;
  std::string stars;

  // A database level's, by its index.
  static BestKeys OfLevel(int index);
  // The daily lot's of the date `yyyymmdd`.
  static BestKeys OfDaily(int yyyymmdd);
};

class LevelBests {
 public:
  static constexpr int kMaxStars = 3;

  static int StarsFor(int moves, std::optional<int> optimum, int margin);

  // The saved best of database level `index`; none when it was never won. A damaged value
  // (no moves, stars out of 1..3) reads as no best.
  static std::optional<LevelBest> Of(const PreferenceStore& store, int index);
  // Saves `win` as the level's best when it beats the saved one (fewer moves, or as few
  // with more stars); returns the best as it now stands.
  static LevelBest Record(PreferenceStore& store, int index, LevelBest win);
  // The same for a level kept under `keys`.
  static std::optional<LevelBest> Of(const PreferenceStore& store, const BestKeys& keys);
  static LevelBest Record(PreferenceStore& store, const BestKeys& keys, LevelBest win);
};

}  // namespace unpark
