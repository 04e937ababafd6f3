// The editor's verdict on a lot: what the solver says of it, in the panel's words.

#include "solver/level_verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "level/level_editor.h"
#include "levels/level_set.h"
#include "solver/lot_solver.h"

namespace unpark {
namespace {

// Loaded on the first call and shared by the tests after it; const, since a change would carry
// over from one to the next.
const LevelSet& Shipped() {
  static const LevelSet set = LevelSet::Load(UNPARK_DEFAULT_ASSETS);
  return set;
}

// rfind with position 0 can match only at the start of a line, so this tests a prefix and leaves
// the rest of the line free.
bool HasLine(const LevelVerdict& verdict, const std::string& start) {
  const std::vector<std::string> lines = verdict.Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

TEST(LevelVerdictTest, MatchesTheSolverOnShippedLevels) {
  const LevelSet& set = Shipped();
  ASSERT_TRUE(set.load.ok());
  for (const int index : {0, 5, 12}) {
    const Level& level = *set.Database()->GetLevel(index);
    // The verdict is held against the same results reached separately: the model solved directly
    // for the move count, and AnalyseLevel for the dead ends and score.
    const LevelVerdict verdict = JudgeLevel(level, set.templates);
    std::vector<std::string> errors;
    const std::optional<LotModel> model = set.Model(level, errors);
    ASSERT_TRUE(model);
    const SolveResult solved = LotSolver::Solve(*model);
    const LevelAnalysis analysis = AnalyseLevel(level, set.templates);
    ASSERT_TRUE(verdict.Winnable()) << "level " << index;
    EXPECT_EQ(verdict.OptimalMoves(), static_cast<int>(solved.moves.size())) << index;
    EXPECT_EQ(verdict.analysis.deadEnds, analysis.deadEnds) << index;
    EXPECT_DOUBLE_EQ(verdict.analysis.score, analysis.score) << index;
    EXPECT_TRUE(HasLine(verdict, "winnable in " + std::to_string(solved.moves.size()) + " swipes"))
        << index;
    // Each losing first swipe is one after which the solver finds no win, and every other
    // first swipe leaves a win.
    int losing = 0;
    for (const LotMove move : LotSolver::Moves(*model, model->Start())) {
      // A fresh copy of the start for each swipe, so that first swipes are judged singly and do
      // not add up.
      LotState next = model->Start();
      model->Apply(next, move);
      if (!StillWinnable(*model, next)) ++losing;
    }
    EXPECT_EQ(static_cast<int>(verdict.deadEndsAtStart.size()), losing) << index;
  }
}

TEST(LevelVerdictTest, SaysSoWhenALotCannotBeWonOrHasNoCars) {
  const LevelSet& set = Shipped();
  ASSERT_TRUE(set.Database());
  std::vector<AssetProblem> problems;
  // Three columns by five rows: column 1 is the middle one, and rows 0 and 4 are its ends.
  std::optional<LevelEditor> editor = LevelEditor::Empty(*set.Database(), {3, 5}, problems);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(HasLine(JudgeLevel(editor->GetLevel(), set.templates), "no cars yet"));

  // A car up and down the middle column, a cone at each end of it.
  ASSERT_EQ(editor->PlaceCar("car_2", {1, 2}, 0), EditResult::kDone);
  // An end the car already covers needs no cone.
  for (const int row : {0, 4}) {
    if (!editor->PieceAt({1, row})) {
      ASSERT_EQ(editor->PlaceObstacle("cone", {1, row}, 0), EditResult::kDone);
    }
  }
  // The car spreads from {1, 2} to one side, and the editor is asked which. With the car on rows 1
  // and 2, below is set and the last cone goes to {1, 3}, which fills the column and leaves no
  // room to drive.
  const std::optional<LevelEditor::Piece> below = editor->PieceAt({1, 1});
  const std::optional<LevelEditor::Piece> above = editor->PieceAt({1, 3});
  ASSERT_TRUE(below || above);
  const Vec2Int free = below ? Vec2Int{1, 3} : Vec2Int{1, 1};
  ASSERT_EQ(editor->PlaceObstacle("cone", free, 0), EditResult::kDone);
  const LevelVerdict stuck = JudgeLevel(editor->GetLevel(), set.templates);
  EXPECT_FALSE(stuck.Winnable());
  EXPECT_TRUE(stuck.analysis.solve.unwinnable);
  EXPECT_TRUE(HasLine(stuck, "cannot be won"));
}

}  // namespace
}  // namespace unpark
