#pragma once

// How hard a level is, from the solver's point of view.
//
// The difficulty score adds up what makes a lot hard to read:
//   score = moves + 2 × shuffles + 3 × dead ends + branching / 4 + 6 / first shuffle
// where moves is the optimum, shuffles the optimal swipes that do not take a car off the
// lot, dead ends the swipes along the optimal line after which the lot can no longer be
// won, branching the mean number of swipes to choose from along that line, and first
// shuffle the swipe number at which a car must first be shuffled rather than driven off
// (when every car that can leave has left; no term when no shuffle is needed).

#include <string>
#include <vector>

#include "core/types.h"
#include "solver/lot_solver.h"

namespace unpark {

struct Level;
class ObstacleTemplates;

struct LevelAnalysis {
  std::vector<std::string> errors;  // the level could not be modelled
  Vec2Int size{0, 0};
  int cars = 0;
  int obstacles = 0;
  int movingObstacles = 0;
  SolveResult solve;
  int leaveAtOnce = 0;   // cars that can drive straight off at the start
  int shuffles = 0;      // optimal swipes that leave no car
  int deadEnds = 0;      // swipes along the optimal line that lose the level
  int firstShuffle = 0;  // 0 when no shuffle is needed
  double branching = 0.0;
  double score = 0.0;

  bool ok() const { return errors.empty(); }
};

// Solves the level (fewest swipes) and, when `deep`, counts the dead ends along the way.
LevelAnalysis AnalyseLevel(const Level& level, const ObstacleTemplates& templates,
                           const SolveOptions& options = {}, bool deep = true);

// Whether the lot can still be won from `state`; a search that runs out of room counts
// as winnable.
bool StillWinnable(const LotModel& model, const LotState& state);

}  // namespace unpark
