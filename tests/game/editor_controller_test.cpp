// The level editor's clicks and keys, fed to its controller without a window.

#include "game/editor_controller.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/level_set.h"
#include "scene_data/asset_file.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

const LevelSet& Shipped() {
  static const LevelSet set = LevelSet::Load(UNPARK_DEFAULT_ASSETS);
  return set;
}

class EditorControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Shipped().Database());
    std::vector<AssetProblem> errors;
    editor_ = LevelEditor::Empty(*Shipped().Database(), {6, 6}, errors);
    ASSERT_TRUE(editor_);
    dir_ = fs::temp_directory_path() / ("editor-controller-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    controller_.emplace(*editor_, Shipped().templates, dir_ / "lot.json");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void ClickCell(Vec2Int cell) { controller_->Click(controller_->CellCenter(cell)); }
  // The button of the kind named `name`, found by clicking through them.
  void Pick(const std::string& name) {
    for (int i = 0; i < 9; ++i) {
      controller_->Click(controller_->ButtonCenter(i));
      if (controller_->Chosen() == name) return;
    }
    FAIL() << "no button for " << name;
  }
  std::vector<std::string> Judged() const {
    return JudgeLevel(editor_->GetLevel(), Shipped().templates).Lines();
  }

  std::optional<LevelEditor> editor_;
  fs::path dir_;
  std::optional<EditorController> controller_;
};

// Buttons and number keys pick the kind, a click places it, R turns, a right click takes
// off; the verdict follows every edit, and a refused edit changes neither lot nor verdict.
TEST_F(EditorControllerTest, ClicksAndKeysEditTheLotAndTheVerdictFollows) {
  EXPECT_EQ(controller_->VerdictLines(), std::vector<std::string>{"no cars yet"});
  Pick("car_2");
  ClickCell({1, 0});
  const Level& level = editor_->GetLevel();
  ASSERT_EQ(level.movableObjects.size(), 1u);
  EXPECT_EQ(level.movableObjects[0].position, Vec2Int(1, 0));
  EXPECT_EQ(controller_->VerdictLines(), Judged());
  EXPECT_EQ(controller_->VerdictLines().front().rfind("winnable in", 0), 0u);

  // Over a free cell R turns the piece about to be placed; over a piece, that piece.
  Pick("car_3");
  controller_->Hover(controller_->CellCenter({3, 3}));
  controller_->Press(EditorKey::kTurn);
  EXPECT_EQ(controller_->ChosenAngle(), 90);
  ClickCell({3, 3});
  ASSERT_EQ(level.movableObjects.size(), 2u);
  EXPECT_EQ(level.movableObjects[1].angle, 90);
  controller_->Press(EditorKey::kTurn);
  EXPECT_EQ(level.movableObjects[1].angle, 180);
  EXPECT_EQ(controller_->VerdictLines(), Judged());

  // A piece on a taken cell is refused and said so; the lot and verdict stay.
  const std::vector<std::string> before = controller_->VerdictLines();
  Pick("car_2");  // still turned: from (2, 1) it would cover (1, 1) too
  ClickCell({2, 1});
  EXPECT_EQ(level.movableObjects.size(), 2u);
  EXPECT_EQ(controller_->Status(), EditResultText(EditResult::kOverlap));
  EXPECT_EQ(controller_->VerdictLines(), before);

  controller_->PickNumber(1);
  EXPECT_EQ(controller_->Chosen(), "car_2");
  Pick("cone");
  ClickCell({5, 5});
  EXPECT_EQ(level.obstacles.size(), 1u);
  controller_->RightClick(controller_->CellCenter({5, 5}));
  EXPECT_TRUE(level.obstacles.empty());
  controller_->RightClick(controller_->CellCenter({1, 1}));  // the car's second cell
  ASSERT_EQ(level.movableObjects.size(), 1u);
  EXPECT_EQ(level.movableObjects[0].position, Vec2Int(3, 3));
  EXPECT_EQ(controller_->VerdictLines(), Judged());

  // Outside the lot and the buttons, and numbers beyond the kinds, nothing happens.
  const std::string chosen = controller_->Chosen();
  controller_->Click({1.0f, 1.0f});
  controller_->PickNumber(99);
  EXPECT_EQ(controller_->Chosen(), chosen);
  EXPECT_EQ(level.movableObjects.size(), 1u);
}

TEST_F(EditorControllerTest, SaveWritesALevelThatOpensAgainAndAFailedSaveIsSaid) {
  EXPECT_TRUE(controller_->MayQuit()) << "nothing to lose yet";
  Pick("car_2");
  ClickCell({2, 2});
  // Unsaved edits: the first asking to quit only warns.
  EXPECT_FALSE(controller_->MayQuit());
  EXPECT_EQ(controller_->Status().rfind("unsaved edits", 0), 0u);
  controller_->Press(EditorKey::kSave);
  EXPECT_TRUE(controller_->MayQuit());
  EXPECT_EQ(controller_->Status(), "saved lot.json");
  std::vector<AssetProblem> errors;
  const std::optional<LevelEditor> reopened =
      LevelEditor::Open(dir_ / "lot.json", *Shipped().Database(), errors);
  ASSERT_TRUE(reopened) << (errors.empty() ? "" : errors[0].Format());
  EXPECT_EQ(reopened->GetLevel().movableObjects, editor_->GetLevel().movableObjects);
  EXPECT_FALSE(controller_->PlayAsked());
  controller_->Press(EditorKey::kPlay);
  EXPECT_TRUE(controller_->PlayAsked());

  EditorController nowhere(*editor_, Shipped().templates, dir_ / "missing" / "lot.json");
  nowhere.Click(nowhere.CellCenter({4, 4}));
  nowhere.Press(EditorKey::kSave);
  EXPECT_EQ(nowhere.Status().rfind("not saved: ", 0), 0u) << nowhere.Status();
  EXPECT_FALSE(nowhere.PlayAsked());
  EXPECT_FALSE(nowhere.MayQuit()) << "the failed save kept the edit unsaved";
  EXPECT_TRUE(nowhere.MayQuit()) << "asked twice";
}

}  // namespace
}  // namespace unpark

namespace unpark {
namespace {

TEST(EditorLookTest, TheShippedLookReadsAndABrokenOneSaysWhereItIsWrong) {
  std::vector<AssetProblem> errors;
  const std::optional<std::string> shipped =
      AssetFile::Read(UNPARK_DEFAULT_ASSETS, EditorLook::kFile, "the look", errors);
  ASSERT_TRUE(shipped);
  const std::optional<EditorLook> look = EditorLook::Parse(*shipped, errors);
  ASSERT_TRUE(look) << errors[0].Format();
  EXPECT_GT(look->carColors.size(), 1u);

  const std::string broken[] = {
      R"({"carColors": [], "obstacleColor": [1,1,1,1], "freeCell": [1,1,1,1], "hoverCell": [1,1,1,1],
          "button": [1,1,1,1], "chosenButton": [1,1,1,1], "text": [1,1,1,1]})",
      R"({"carColors": [[1,0,0,1]], "obstacleColor": "grey", "freeCell": [1,1,1,1],
          "hoverCell": [1,1,1,1], "button": [1,1,1,1], "chosenButton": [1,1,1,1]})",
      "{\"carColors\": [[1, 0, 0",
  };
  for (const std::string& text : broken) {
    errors.clear();
    EXPECT_FALSE(EditorLook::Parse(text, errors)) << text;
    ASSERT_FALSE(errors.empty()) << text;
    EXPECT_EQ(errors[0].file, EditorLook::kFile);
  }
  errors.clear();
  EditorLook::Parse(broken[1], errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].path, "/obstacleColor");
  EXPECT_EQ(errors[1].path, "/text");
}

}  // namespace
}  // namespace unpark
