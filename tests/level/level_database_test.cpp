/*
 * Checks the level database, the equality and hashing of its records, the body colour list and the
 * seeded random generator. Level records refer to car and obstacle kinds by pointer, so much here
 * depends on those addresses staying valid while the database grows or moves. The fixture adds the
 * kinds first and then two levels, the second left at its defaults.
 */
#include "level/level_database.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "level/game_configurations.h"
#include "platform/random/seeded_random.h"

namespace unpark {
namespace {

class LevelDatabaseTest : public testing::Test {
 protected:
  // The references returned by the add calls are kept as pointers and later compared by address.
  // The car must be added before the first level, whose record points to it.
  LevelDatabaseTest() {
    cone_ = &database_.AddObstacle({"cone", {1, 1}, "cone"});
    barrier_ = &database_.AddObstacle({"barrier", {2, 1}, "barrier"});
    car_ = &database_.AddMovableObject({"car_2", {1, 2}, "car_2"});
    Level first;
    first.size = {4, 6};
    first.movableObjects.push_back({car_, {0, 0}, 0});
    database_.AddLevel(first);
    database_.AddLevel(Level{});
  }

  LevelDatabase database_;
  const Obstacle* cone_ = nullptr;
  const Obstacle* barrier_ = nullptr;
  const MovableObject* car_ = nullptr;
};

// Each list is asked at -1 and at its count, the two nearest indices outside it. Both must give
// null, not an element from the other end.
TEST_F(LevelDatabaseTest, LookupsGiveNoneOutsideTheListsWithoutWrapOrClamp) {
  EXPECT_EQ(database_.GetLevel(0)->Size(), Vec2Int(4, 6));
  EXPECT_EQ(database_.GetLevel(-1), nullptr);
  EXPECT_EQ(database_.GetLevel(database_.LevelsCount()), nullptr);
  EXPECT_EQ(database_.GetObstacle(0), cone_);
  EXPECT_EQ(database_.GetObstacle(1), barrier_);
  EXPECT_EQ(database_.GetObstacle(-1), nullptr);
  EXPECT_EQ(database_.GetObstacle(database_.ObstaclesCount()), nullptr);
  EXPECT_EQ(database_.GetMovableObject(0), car_);
  EXPECT_EQ(database_.GetMovableObject(-1), nullptr);
  EXPECT_EQ(database_.GetMovableObject(database_.MovableObjectsCount()), nullptr);
}

TEST_F(LevelDatabaseTest, KindsKeepTheirAddressesAndNumbersWhenTheDatabaseMovesOrGrows) {
  // Fifty additions are enough to make a plain vector reallocate, which would leave the pointers
  // taken in the constructor dangling.
  for (int i = 0; i < 50; ++i) database_.AddObstacle({"extra" + std::to_string(i), {1, 1}, ""});
  LevelDatabase moved = std::move(database_);
  EXPECT_EQ(moved.GetLevel(0)->GetMovableObject(0).MovableObject(), car_);
  EXPECT_EQ(moved.ObstacleIndex(barrier_), 1);
  EXPECT_EQ(moved.MovableObjectIndex(car_), 0);
  // Index lookups answer -1 for no kind, while lookups by name answer null.
  EXPECT_EQ(moved.ObstacleIndex(nullptr), -1);
  EXPECT_EQ(moved.FindObstacle("barrier"), barrier_);
  EXPECT_EQ(moved.FindMovableObject("car_9"), nullptr);
}

TEST_F(LevelDatabaseTest, ANewLevelIsFifteenByFifteenAndEmpty) {
  const Level* level = database_.GetLevel(1);
  EXPECT_EQ(level->Size(), Vec2Int(15, 15));
  EXPECT_EQ(level->ObstaclesCount(), 0);
  EXPECT_EQ(level->MovableObjectsCount(), 0);
}

TEST_F(LevelDatabaseTest, RecordsAreEqualExactlyWhenKindCellAndAngleAreEqual) {
  const MovableObjectData record{car_, {1, 2}, 90};
  // A kind is identified by its address, so even a perfect copy makes a different record.
  MovableObject twin = *car_;  // same fields, another kind
  EXPECT_EQ(record, (MovableObjectData{car_, {1, 2}, 90}));
  EXPECT_NE(record, (MovableObjectData{&twin, {1, 2}, 90}));
  EXPECT_NE(record, (MovableObjectData{car_, {2, 1}, 90}));
  // -270 and 90 degrees point the same way, but angles are compared as stored, without
  // normalising.
  EXPECT_NE(record, (MovableObjectData{car_, {1, 2}, -270}));
  EXPECT_EQ((ObstacleData{cone_, {3, 0}, 0}), (ObstacleData{cone_, {3, 0}, 0}));
  EXPECT_NE((ObstacleData{cone_, {3, 0}, 0}), (ObstacleData{barrier_, {3, 0}, 0}));

  // Equal records must also hash alike, or the second write would add an entry. It overwrites
  // instead, leaving two keys and the value 2 under the first.
  std::unordered_map<MovableObjectData, int> saved;
  saved[record] = 1;
  saved[MovableObjectData{car_, {1, 2}, 90}] = 2;  // the same key
  saved[MovableObjectData{car_, {1, 3}, 90}] = 3;
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved.at(record), 2);
}

TEST(GameConfigurationsTest, BodyColoursAreWhiteOutOfRangeAndDrawnFromTheList) {
  GameConfigurations config;
  const Color red{1, 0, 0, 1};
  config.bodyColors = {red};
  EXPECT_EQ(config.GetMovableBodyColor(0), red);
  EXPECT_EQ(config.GetMovableBodyColor(-1), Color::White());
  EXPECT_EQ(config.GetMovableBodyColor(config.ColorsCount()), Color::White());
  SeededRandom random(7);
  // With a single colour each draw must return it, so an index past the end would show up here.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(config.GetRandomMovableBodyColor(random), red);

  const Color blue{0, 0, 1, 1};
  config.bodyColors.push_back(blue);
  int reds = 0;
  // About 200 of 400 draws should be red. The standard deviation is 10, so the bounds lie five
  // deviations away, and the fixed seed keeps the result the same from run to run.
  for (int i = 0; i < 400; ++i) reds += config.GetRandomMovableBodyColor(random) == red ? 1 : 0;
  EXPECT_GT(reds, 150);
  EXPECT_LT(reds, 250);

  // An empty list has nothing to draw from and falls back to white.
  config.bodyColors.clear();
  EXPECT_EQ(config.GetRandomMovableBodyColor(random), Color::White());
}

TEST(SeededRandomTest, OneSeedGivesOneSequenceInsideTheAskedRanges) {
  SeededRandom a(42);
  SeededRandom b(42);
  // Each draw from `a` is matched by the same draw from `b`; skipping one would put the two
  // sequences out of step. The whole-number range excludes its upper end, whereas the float checks
  // allow it.
  for (int i = 0; i < 100; ++i) {
    const int n = a.Range(-3, 4);
    EXPECT_EQ(n, b.Range(-3, 4));
    EXPECT_GE(n, -3);
    EXPECT_LT(n, 4);
    const float v = a.Value01();
    EXPECT_EQ(v, b.Value01());
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    const float f = a.Range(2.0f, 2.5f);
    EXPECT_EQ(f, b.Range(2.0f, 2.5f));
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(a.Range(5, 2), 5);
  EXPECT_EQ(a.Range(3.0f, 1.0f), 3.0f);
}

}  // namespace
}  // namespace unpark
