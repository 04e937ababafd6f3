#pragma once

// Everything wrong with a level set, each problem with its file and JSON path:
//   - what the game's loader reports for every asset (errors and warnings alike); with
//     any error, nothing further is checked;
//   - a level that cannot be won, or that the solver cannot settle within its limit;
//   - a bonus stage's move budget below the fewest moves of a level it can be played on
//     (the stage's own level and every bonus-menu entry unlocked by then);
//   - a tutorial step whose car is gone or cannot move by that swipe at that point, or
//     whose swipe runs across the car;
//   - a bonus-menu entry outside the database, one without waypoints, or one that starts
//     no level.

#include <string>
#include <vector>

#include "level/asset_problem.h"
#include "solver/lot_solver.h"

namespace unpark {

struct LevelSet;

// The optimum of every level the check solved (−1 where there is none), by database index.
struct LevelCheck {
  std::vector<AssetProblem> problems;
  std::vector<int> optimum;
};

LevelCheck CheckLevelSet(const LevelSet& set, const SolveOptions& options = {});

// One level, a level file read with the set's kinds or a database index: what the game's
// reading of it reports, else whether it can be won. The optimum is there only when the
// level loads.
LevelCheck CheckOneLevel(const LevelSet& set, const std::string& choice,
                         const SolveOptions& options = {});

// The level number of the `stage`-th bonus stage (0 based): 10, 21, 32, then 21 and 32 in
// turn as the sequence repeats from 11.
int BonusStageLevel(int stage);

}  // namespace unpark
