/*
 * Tests the level editor by making edits, checking the EditResult they return, and then reading
 * back the Level, the piece at a cell, or the level as the game's loader parses it. The editor and
 * the loader share one small database of kinds, so their pieces can be compared directly. A second
 * fixture adds a scratch folder for the tests that save and open files.
 */
#include "level/level_editor.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "level/level_file.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

class LevelEditorTest : public testing::Test {
 protected:
  LevelEditorTest() {
    kinds_.AddObstacle({"cone", {1, 1}, "cone"});
    kinds_.AddObstacle({"barrier", {2, 1}, "barrier"});
    kinds_.AddMovableObject({"car_2", {1, 2}, "car_2"});
    kinds_.AddMovableObject({"car_3", {1, 3}, "car_3"});
  }

  LevelEditor Lot(Vec2Int size) {
    std::vector<AssetProblem> errors;
    std::optional<LevelEditor> editor = LevelEditor::Empty(kinds_, size, errors);
    // Empty answers a bad size with an empty optional, so sizes passed here must lie in 1 to 100;
    // the dereference below relies on it.
    EXPECT_TRUE(errors.empty());
    return std::move(*editor);
  }

  // The level as the game's loader reads the editor's file of it.
  std::optional<Level> Reloaded(const LevelEditor& editor, std::vector<AssetProblem>& errors) {
    return LevelFile::Parse(editor.FileText(), "edited.json", kinds_, errors);
  }

  LevelDatabase kinds_;
};

// A car on 4 x 6, then edits that would break the lot, each refused with the lot unchanged.
TEST_F(LevelEditorTest, EditsThatLeaveTheLotOrShareACellAreRefusedAndChangeNothing) {
  LevelEditor editor = Lot({4, 6});
  ASSERT_EQ(editor.PlaceCar("car_2", {1, 2}, 0), EditResult::kDone);
  const std::optional<LevelEditor::Piece> car = editor.PieceAt({1, 2});
  ASSERT_TRUE(car && car->car);
  // The second cell the car covers, whichever way along the column it lies.
  const Vec2Int other = editor.PieceAt({1, 3}) ? Vec2Int{1, 3} : Vec2Int{1, 1};
  ASSERT_TRUE(editor.PieceAt(other));

  const Level before = editor.GetLevel();
  struct Case {
    const char* what;
    std::function<EditResult(LevelEditor&)> edit;
    EditResult expected;
  };
  // The cases run in turn on one editor, which works because a refused edit leaves the first car
  // as it was. Columns run 0 to 3 and rows 0 to 5: car_3 at column 3 turned by 90 reaches back
  // over column 2 to the first car in column 1, and unturned at row 5 it would need rows 6 and 7.
  // The kind and angle cases use free cells, so nothing else can cause the refusal.
  const Case cases[] = {
      {"a cone on the car",
       [](LevelEditor& e) {
         return e.PlaceObstacle("cone", {1, 2}, 0);
       },
       EditResult::kOverlap},
      {"a cone on the car's other cell",
       [other](LevelEditor& e) { return e.PlaceObstacle("cone", other, 0); }, EditResult::kOverlap},
      {"a car across the first",
       [](LevelEditor& e) {
         return e.PlaceCar("car_3", {3, 2}, 90);
       },
       EditResult::kOverlap},
      {"a car past the edge",
       [](LevelEditor& e) {
         return e.PlaceCar("car_3", {3, 5}, 0);
       },
       EditResult::kOffLot},
      {"a cone off the lot",
       [](LevelEditor& e) {
         return e.PlaceObstacle("cone", {4, 0}, 0);
       },
       EditResult::kOffLot},
      {"a cone at a negative cell",
       [](LevelEditor& e) {
         return e.PlaceObstacle("cone", {-1, 0}, 0);
       },
       EditResult::kOffLot},
      {"an unknown kind",
       [](LevelEditor& e) {
         return e.PlaceCar("bus", {0, 0}, 0);
       },
       EditResult::kNoSuchKind},
      {"an obstacle kind as a car",
       [](LevelEditor& e) {
         return e.PlaceCar("cone", {0, 0}, 0);
       },
       EditResult::kNoSuchKind},
      {"a slanted car",
       [](LevelEditor& e) {
         return e.PlaceCar("car_2", {3, 3}, 45);
       },
       EditResult::kNotAQuarterTurn},
      {"turning an empty cell",
       [](LevelEditor& e) {
         return e.Turn({3, 0});
       },
       EditResult::kNothingThere},
      {"deleting an empty cell",
       [](LevelEditor& e) {
         return e.Delete({3, 0});
       },
       EditResult::kNothingThere},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.edit(editor), c.expected) << c.what;
    EXPECT_EQ(editor.GetLevel().movableObjects, before.movableObjects) << c.what;
    EXPECT_EQ(editor.GetLevel().obstacles, before.obstacles) << c.what;
  }
}

TEST_F(LevelEditorTest, TurningAPieceIsRefusedWhereItWouldHitAnotherAndDoneWhereItFits) {
  LevelEditor editor = Lot({5, 5});
  ASSERT_EQ(editor.PlaceCar("car_3", {2, 2}, 0), EditResult::kDone);
  // A quarter turn about the anchor lays the car along row 2 on one side of (2, 2); cones
  // beside the anchor on every free side stop it.
  for (const Vec2Int cone : {Vec2Int{1, 2}, Vec2Int{3, 2}, Vec2Int{2, 1}, Vec2Int{2, 3}}) {
    // At angle 0 the car lies on (2, 2), (2, 3) and (2, 4), so (2, 3) is skipped and three cones
    // are placed.
    if (!editor.PieceAt(cone)) {
      ASSERT_EQ(editor.PlaceObstacle("cone", cone, 0), EditResult::kDone);
    }
  }
  const int angle = editor.GetLevel().movableObjects[0].angle;
  EXPECT_NE(editor.Turn({2, 2}), EditResult::kDone);
  EXPECT_EQ(editor.GetLevel().movableObjects[0].angle, angle);

  // The same car without cones. Column 2 and row 2 of a 5 x 5 lot leave two cells on every side,
  // just enough for the rest of a three-cell car at all four angles; the fourth turn wraps from
  // 270 to 0.
  LevelEditor open = Lot({5, 5});
  ASSERT_EQ(open.PlaceCar("car_3", {2, 2}, 0), EditResult::kDone);
  for (const int expected : {90, 180, 270, 0}) {
    EXPECT_EQ(open.Turn({2, 2}), EditResult::kDone);
    EXPECT_EQ(open.GetLevel().movableObjects[0].angle, expected);
  }
  EXPECT_EQ(open.Delete({2, 2}), EditResult::kDone);
  EXPECT_TRUE(open.GetLevel().movableObjects.empty());
  EXPECT_FALSE(open.PieceAt({2, 2}));
}

// Whatever a designer clicks, the lot stays one the game's loader takes, and equal to what
// the loader reads back from the file.
TEST_F(LevelEditorTest, AnySequenceOfEditsKeepsALotTheLoaderTakesAsItIs) {
  LevelEditor editor = Lot({6, 7});
  // A fixed seed gives the same 400 steps on each run, so a step number in a failure can be
  // reached again.
  std::mt19937 random(7);
  const char* cars[] = {"car_2", "car_3"};
  const char* obstacles[] = {"cone", "barrier"};
  for (int step = 0; step < 400; ++step) {
    // Columns come out as -1 to 6 and rows as -1 to 7, one beyond the 6 x 7 lot on each side. The
    // cast precedes the subtraction because the generator's values are unsigned and 0 - 1 would
    // wrap.
    const Vec2Int cell{static_cast<int>(random() % 8) - 1, static_cast<int>(random() % 9) - 1};
    const int angle = static_cast<int>(random() % 8) * 90 - 360;
    // Results are ignored, since a refusal is a valid outcome. Two of the five branches place a
    // car, while a delete is tried in about one step of fifteen, so the lot tends to fill up.
    switch (random() % 5) {
      case 0:
        editor.PlaceCar(cars[random() % 2], cell, angle);
        break;
      case 1:
        editor.PlaceObstacle(obstacles[random() % 2], cell, angle);
        break;
      case 2:
        editor.Turn(cell);
        break;
      case 3:
        if (random() % 3 == 0) editor.Delete(cell);
        break;
      default:
        editor.PlaceCar("car_2", cell, angle);
        break;
    }
    std::vector<AssetProblem> errors;
    const std::optional<Level> read = Reloaded(editor, errors);
    ASSERT_TRUE(read) << "step " << step << ": " << (errors.empty() ? "" : errors[0].Format());
    ASSERT_EQ(read->movableObjects, editor.GetLevel().movableObjects) << "step " << step;
    ASSERT_EQ(read->obstacles, editor.GetLevel().obstacles) << "step " << step;
  }
  // With few cars on the lot the comparisons above would prove little, so more than three must
  // remain.
  EXPECT_GT(editor.GetLevel().MovableObjectsCount(), 3);
}

class LevelEditorFileTest : public LevelEditorTest {
 protected:
  void SetUp() override {
    // The process id and a random number keep test processes running side by side out of one
    // another's folders.
    dir_ = fs::temp_directory_path() / ("unpark_level_editor_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(LevelEditorFileTest, ASavedLevelOpensAgainEqual) {
  LevelEditor editor = Lot({4, 6});
  ASSERT_EQ(editor.PlaceCar("car_2", {1, 2}, 0), EditResult::kDone);
  ASSERT_EQ(editor.PlaceCar("car_3", {3, 2}, 180), EditResult::kDone);
  ASSERT_EQ(editor.PlaceObstacle("cone", {0, 5}, 0), EditResult::kDone);
  const fs::path file = dir_ / "mine.json";
  std::string error;
  ASSERT_TRUE(editor.Save(file, error)) << error;
  EXPECT_FALSE(fs::exists(dir_ / "mine.json.partial"));

  std::vector<AssetProblem> errors;
  const std::optional<LevelEditor> opened = LevelEditor::Open(file, kinds_, errors);
  ASSERT_TRUE(opened) << errors[0].Format();
  EXPECT_EQ(opened->Size(), Vec2Int(4, 6));
  EXPECT_EQ(opened->GetLevel().movableObjects, editor.GetLevel().movableObjects);
  EXPECT_EQ(opened->GetLevel().obstacles, editor.GetLevel().obstacles);
}

TEST_F(LevelEditorFileTest, BadSizesAndBadFilesGiveAClearErrorAndLoseNothing) {
  // Each size is wrong in one dimension alone: zero, negative, and one above the limit of 100.
  for (const Vec2Int size : {Vec2Int{0, 5}, Vec2Int{5, -1}, Vec2Int{101, 4}}) {
    std::vector<AssetProblem> errors;
    EXPECT_FALSE(LevelEditor::Empty(kinds_, size, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find("1 to 100 cells"), std::string::npos);
  }

  std::vector<AssetProblem> errors;
  // The temporary stream closes at the end of this statement, so the cut-off JSON is written out
  // before Open reads it.
  std::ofstream(dir_ / "broken.json") << R"({"size": [4, 6], "movableObjects": [)";
  EXPECT_FALSE(LevelEditor::Open(dir_ / "broken.json", kinds_, errors));
  EXPECT_FALSE(errors.empty());

  // Saving where a folder stands fails and leaves the folder as it was.
  fs::create_directories(dir_ / "taken.json" / "inside");
  const LevelEditor editor = Lot({4, 6});
  std::string error;
  EXPECT_FALSE(editor.Save(dir_ / "taken.json", error));
  EXPECT_NE(error.find("could not be written"), std::string::npos);
  // The nested folder shows that the contents survived as well, not just the name taken.json.
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.json" / "inside"));
  EXPECT_FALSE(fs::exists(dir_ / "taken.json.partial"));
}

}  // namespace
}  // namespace unpark
