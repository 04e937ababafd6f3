// The level tools' reading of the assets: what they take from the scene the game builds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "level/level_database.h"
#include "level/obstacle.h"
#include "levels/level_checker.h"
#include "levels/level_set.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives each test a writable copy of the default assets in a directory of its own, so an edited
// file reaches neither the shipped assets nor another test.
class LevelSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates programs running side by side, the counter tests within one.
    dir_ = fs::temp_directory_path() /
           ("unpark_level_set_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A leftover directory under a reused id would make the copy fail on files already there.
    fs::remove_all(dir_);
    fs::copy(UNPARK_DEFAULT_ASSETS, dir_, fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The output stream is a temporary, flushed and closed at the end of its statement, so a
  // LevelSet::Load that follows reads the complete edited file.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) const {
    Json root = Json::parse(std::ifstream(dir_ / file));
    edit(root);
    std::ofstream(dir_ / file, std::ios::trunc) << root.dump(1);
  }

  // The reference points into the set's database, so the set must outlive it. An unknown name
  // throws, which fails the test with the name in its message.
  static const Obstacle& Kind(const LevelSet& set, const std::string& name) {
    const LevelDatabase& database = *set.Database();
    for (int i = 0; i < database.ObstaclesCount(); ++i) {
      if (database.GetObstacle(i)->name == name) return *database.GetObstacle(i);
    }
    throw std::runtime_error("no obstacle kind " + name);
  }

  fs::path dir_;
};

// The solver counts a barrier as moving exactly when the game's template makes it move.
TEST_F(LevelSetTest, AnObstacleMovesForTheSolverAsItsBuiltTemplateSays) {
  const LevelSet shipped = LevelSet::Load(dir_);
  ASSERT_TRUE(shipped.load.ok());
  EXPECT_TRUE(shipped.templates.IsMoving(Kind(shipped, "moving_barrier")));
  EXPECT_FALSE(shipped.templates.IsMoving(Kind(shipped, "cone")));

  Edit("templates/moving_barrier.json", [](Json& root) {
    for (Json& component : root["components"]) {
      if (component["type"] == "ObstacleController") component["isMoving"] = false;
    }
  });
  const LevelSet still = LevelSet::Load(dir_);
  ASSERT_TRUE(still.load.ok());
  EXPECT_FALSE(still.templates.IsMoving(Kind(still, "moving_barrier")));
}

// The menu is the UnlockBonusLevels list in its order; a bad entry is named by its object.
TEST_F(LevelSetTest, ABonusMenuEntryOutsideTheDatabaseIsNamedByItsObject) {
  Edit("scene/scene.json", [](Json& root) {
    // A std::function, so that the lambda can call itself for nested children. The contains checks
    // come before operator[], which on a non-const Json would insert a null for a missing key and
    // so write it back to the file.
    std::function<void(Json&)> walk = [&](Json& object) {
      if (object.contains("components") && object["name"] == "Entry_1") {
        for (Json& component : object["components"]) {
          if (component["type"] == "BonusLevelEntry") component["levelIndex"] = 99;
        }
      }
      if (object.contains("children")) {
        for (Json& child : object["children"]) walk(child);
      }
    };
    for (Json& object : root["objects"]) walk(object);
  });
  const LevelSet set = LevelSet::Load(dir_);
  ASSERT_TRUE(set.load.ok());
  ASSERT_GE(set.bonusMenu.size(), 2u);
  EXPECT_EQ(set.bonusMenu[1].level, 99);

  const LevelCheck check = CheckLevelSet(set);
  // With 53 levels the indexes run from 0 to 52. The text carries the shipped level count, so
  // adding a level to the assets changes it.
  const AssetProblem expected{"scene/scene.json", "",
                              "UI/Screens/BonusButtonPanel/Entry_1: the bonus-menu entry's level "
                              "99 is outside the database (53 levels)"};
  EXPECT_NE(std::find(check.problems.begin(), check.problems.end(), expected),
            check.problems.end());
}

}  // namespace
}  // namespace unpark
