/*
 * Judges a level and turns the verdict into text. JudgeLevel first runs the analysis under a cap
 * on states, then, only when that succeeds, builds a model and tries each first swipe for a loss.
 * Lines works from the stored verdict alone and returns early for a refused, empty or unsettled
 * lot, so its checks must keep their order.
 */
#include "solver/level_verdict.h"

#include <cstdio>

#include "level/level.h"
#include "solver/lot_solver.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

// An editor asks after every edit, so the search is kept to what answers at once.
constexpr std::size_t kEditorStates = 1'000'000;

std::vector<std::string> DeadEndsAtStart(const LotModel& model) {
  std::vector<std::string> found;
  // Each swipe starts from a fresh copy of the start, so one try leaves nothing behind for the
  // next.
  for (const LotMove move : LotSolver::Moves(model, model.Start())) {
    LotState next = model.Start();
    model.Apply(next, move);
    if (!StillWinnable(model, next))
      found.push_back("car " + std::to_string(move.car) + " " + model.SwipeName(move));
  }
  return found;
}

}  // namespace

LevelVerdict JudgeLevel(const Level& level, const ObstacleTemplates& templates) {
  LevelVerdict verdict;
  SolveOptions options;
  options.maxStates = kEditorStates;
  verdict.analysis = AnalyseLevel(level, templates, options);
  // A refused level returns with its errors and an empty list of losing swipes.
  if (!verdict.analysis.ok()) return verdict;
  std::vector<std::string> errors;
  const std::optional<LotModel> model = templates.Model(level, errors);
  if (model) verdict.deadEndsAtStart = DeadEndsAtStart(*model);
  return verdict;
}

std::vector<std::string> LevelVerdict::Lines() const {
  std::vector<std::string> lines;
  if (!analysis.ok()) {
    lines.push_back("not a lot the game takes:");
    lines.insert(lines.end(), analysis.errors.begin(), analysis.errors.end());
    return lines;
  }
  if (analysis.cars == 0) {
    lines.push_back("no cars yet");
    return lines;
  }
  // This must come before the Winnable test, which is false here too: a search that ran out of
  // room would otherwise read as "cannot be won".
  if (Unknown()) {
    lines.push_back("too large to solve here");
    return lines;
  }
  if (!Winnable()) {
    lines.push_back("cannot be won");
  } else {
    lines.push_back("winnable in " + std::to_string(OptimalMoves()) + " swipes");
    lines.push_back("dead ends on the line: " + std::to_string(analysis.deadEnds));
    char score[32];
    std::snprintf(score, sizeof score, "%.1f", analysis.score);
    lines.push_back(std::string("difficulty: ") + score);
  }
  std::string first = "losing first swipes: ";
  if (deadEndsAtStart.empty()) first += "none";
  for (std::size_t i = 0; i < deadEndsAtStart.size(); ++i)
    first += (i ? ", " : "") + deadEndsAtStart[i];
  lines.push_back(first);
  return lines;
}

}  // namespace unpark
