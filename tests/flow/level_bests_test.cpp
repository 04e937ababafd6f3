/*
 * Checks how a win is rated in stars and how a level's best win is kept in a preference store.
 * Record compares a win with the stored best, saves it if better and returns the one that stands,
 * which Of reads back.
 */
#include "flow/level_bests.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

TEST(LevelBestsTest, StarsCountTheMovesOverTheOptimum) {
  struct Case {
    int moves;
    std::optional<int> optimum;
    int stars;
  };
  // The last argument of StarsFor is the margin for two stars: with optimum 4 and margin 2, 6
  // moves still earn two and 7 earn one. Without an optimum the win gets three.
  const Case cases[] = {{4, 4, 3}, {3, 4, 3},  {5, 4, 2},           {6, 4, 2},
                        {7, 4, 1}, {40, 4, 1}, {9, std::nullopt, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(LevelBests::StarsFor(c.moves, c.optimum, 2), c.stars)
        << c.moves << " moves against " << c.optimum.value_or(-1);
  }
  EXPECT_EQ(LevelBests::StarsFor(5, 4, 0), 1);
}

TEST(LevelBestsTest, OnlyABetterWinReplacesTheBest) {
  MemoryPreferenceStore store;
  EXPECT_EQ(LevelBests::Of(store, 7), std::nullopt);
  EXPECT_EQ(LevelBests::Record(store, 7, {9, 1}), (LevelBest{9, 1}));
  EXPECT_EQ(LevelBests::Record(store, 7, {12, 1}), (LevelBest{9, 1}));
  EXPECT_EQ(LevelBests::Record(store, 7, {6, 2}), (LevelBest{6, 2}));
  EXPECT_EQ(LevelBests::Of(store, 7), (LevelBest{6, 2}));
  EXPECT_EQ(LevelBests::Of(store, 8), std::nullopt) << "each level keeps its own best";
  EXPECT_EQ(store.GetInt("BestMoves_7"), 6);
  EXPECT_EQ(store.GetInt("BestStars_7"), 2);
}

TEST(LevelBestsTest, ADamagedBestReadsAsNoneAndAWinMendsIt) {
  MemoryPreferenceStore store;
  store.SetInt("BestMoves_3", 5);
  store.SetInt("BestStars_3", 9);
  EXPECT_EQ(LevelBests::Of(store, 3), std::nullopt);
  store.SetInt("BestMoves_4", -2);
  store.SetInt("BestStars_4", 3);
  EXPECT_EQ(LevelBests::Of(store, 4), std::nullopt);
  // The 9 stars discredit the whole pair, so 8 moves are recorded although the stored 5 are fewer.
  EXPECT_EQ(LevelBests::Record(store, 3, {8, 1}), (LevelBest{8, 1}));
  EXPECT_EQ(LevelBests::Of(store, 3), (LevelBest{8, 1}));
}

}  // namespace
}  // namespace unpark
