/*
 * Rates a level by solving it once and replaying the solution. AnalyseLevel builds the lot model,
 * and each helper starts afresh from its start state, reading the optimal moves in
 * `analysis.solve`. The score comes last because it needs the counts of both walks.
 */
#include "solver/level_analysis.h"

#include "level/level.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

constexpr std::size_t kWinnableStates = 200'000;

int LeaveAtOnce(const LotModel& model) {
  int count = 0;
  std::vector<std::int16_t> grid;
  model.Occupancy(model.Start(), grid);
  // Each car is tried against the unchanged start grid, so one freed by another's departure is not
  // counted. The break counts a car that can leave both ways once.
  for (int c = 0; c < model.CarCount(); ++c) {
    for (const int sense : {1, -1}) {
      std::uint8_t place = 0;
      if (model.Slide(grid, model.Start(), {c, sense}, place) == MoveOutcome::kLeft) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Dead ends and branching along the optimal line.
void WalkTheLine(const LotModel& model, bool deep, LevelAnalysis& analysis) {
  LotState state = model.Start();
  int choices = 0;
  for (const LotMove move : analysis.solve.moves) {
    const std::vector<LotMove> moves = LotSolver::Moves(model, state);
    choices += static_cast<int>(moves.size());
    for (const LotMove other : moves) {
      // The optimal move is skipped because it keeps the lot winnable. Without `deep` no searches
      // run and `deadEnds` stays 0, which lowers the score.
      if (!deep || other == move) continue;
      LotState next = state;
      model.Apply(next, other);
      if (!StillWinnable(model, next)) ++analysis.deadEnds;
    }
    model.Apply(state, move);
  }
  if (!analysis.solve.moves.empty())
    analysis.branching = static_cast<double>(choices) / analysis.solve.moves.size();
}

void CountShuffles(const LotModel& model, LevelAnalysis& analysis) {
  LotState state = model.Start();
  for (const LotMove move : analysis.solve.moves) {
    if (model.Apply(state, move) != MoveOutcome::kLeft) ++analysis.shuffles;
  }
  LotState rest = model.Start();
  const int leaving = static_cast<int>(LotSolver::LeaveInTurn(model, rest).size());
  // If three cars leave in turn and others remain, the fourth swipe is the first shuffle.
  if (LotModel::CarsLeft(rest) > 0) analysis.firstShuffle = leaving + 1;
}

}  // namespace

bool StillWinnable(const LotModel& model, const LotState& state) {
  SolveOptions quick;
  quick.anySolution = true;
  quick.maxStates = kWinnableStates;
  // Testing `solved` instead would make a search stopped by the state limit look like a dead end.
  return !LotSolver::Solve(model, state, quick).unwinnable;
}

LevelAnalysis AnalyseLevel(const Level& level, const ObstacleTemplates& templates,
                           const SolveOptions& options, bool deep) {
  LevelAnalysis analysis;
  analysis.size = level.size;
  analysis.cars = level.MovableObjectsCount();
  analysis.obstacles = level.ObstaclesCount();
  for (const ObstacleData& data : level.obstacles) {
    if (data.obstacle && templates.IsMoving(*data.obstacle)) ++analysis.movingObstacles;
  }
  const std::optional<LotModel> model = templates.Model(level, analysis.errors);
  if (!model) return analysis;
  analysis.solve = LotSolver::Solve(*model, options);
  analysis.leaveAtOnce = LeaveAtOnce(*model);
  if (!analysis.solve.solved) return analysis;
  CountShuffles(*model, analysis);
  WalkTheLine(*model, deep, analysis);
  // Ten moves, two shuffles, one dead end, branching 4 and first shuffle 3 give 10 + 4 + 3 + 1 + 2
  // = 20.
  analysis.score = analysis.solve.moves.size() + 2.0 * analysis.shuffles + 3.0 * analysis.deadEnds +
                   analysis.branching / 4.0 +
                   (analysis.firstShuffle > 0 ? 6.0 / analysis.firstShuffle : 0.0);
  return analysis;
}

}  // namespace unpark
