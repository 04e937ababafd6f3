#pragma once

// Makes new levels: cars and obstacles dropped at random on a lot of the asked size, then
// moved one at a time, keeping every change that leaves the level winnable and no shorter,
// until its optimum reaches the asked number of moves. The same seed gives the same level.

#include <optional>

#include "core/types.h"
#include "level/level.h"
#include "solver/lot_solver.h"

namespace unpark {

class LevelDatabase;
class ObstacleTemplates;

struct GenerateOptions {
  Vec2Int size{6, 6};
  int cars = 6;
  int obstacles = 0;
  bool movingObstacles = false;  // may pick obstacle kinds that move
  int minMoves = 6;
  unsigned seed = 1;
  int restarts = 20;                // fresh random lots tried
  int changes = 300;                // moves of one object tried on each
  std::size_t maxStates = 300'000;  // per solve
};

struct GeneratedLevel {
  std::optional<Level> level;  // none when no level reached the moves asked for
  SolveResult solve;
  int bestMoves = 0;  // the best optimum seen, when none was enough
};

GeneratedLevel GenerateLevel(const LevelDatabase& database, const ObstacleTemplates& templates,
                             const GenerateOptions& options);

}  // namespace unpark
