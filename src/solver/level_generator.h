#pragma once

// Makes new levels by climbing the difficulty score.
//
// The lot is first filled: obstacles at random, then cars one at a time, each kept only
// when the lot can still be won, until it holds the cars asked for. Then the climb: one
// change at a time (a car or an obstacle moved to another cell and heading, or a car made
// longer or shorter), kept when the lot is still won and its score does not fall; a worse
// change is kept now and then, less often as the climb goes on, so that it does not stick
// on the first ridge. The climb ends when the level reaches every target, or after
// `steps` changes with the best level seen. The same seed gives the same level.

#include <optional>

#include "core/types.h"
#include "level/level.h"
#include "solver/level_analysis.h"

namespace unpark {

class LevelDatabase;
class ObstacleTemplates;

struct GenerateOptions {
  Vec2Int size{6, 6};
  int cars = 6;
  int obstacles = 0;
  bool movingObstacles = false;  // may pick obstacle kinds that move
  int minMoves = 0;              // the optimum must reach these
  int minShuffles = 0;
  double minScore = 0.0;
  int maxShuffles = 1000;  // and stay at or below this
  // Rows at the bottom of the lot's first column where no car may stand: on the largest
  // lots the game's camera, turned to play, leaves that corner at the screen's edge.
  int clearNearLeft = 0;
  unsigned seed = 1;
  int steps = 12000;  // changes tried in the climb, at most: it ends once the targets are met
  // States per solve: a lot the solver cannot settle within them counts as lost. Lost lots
  // are the dear ones to search, and the climb steps over them anyway.
  std::size_t maxStates = 20'000;
};

struct GeneratedLevel {
  std::optional<Level> level;  // none when the targets were not reached
  LevelAnalysis analysis;      // of the best level seen
  Level best;                  // the best level seen, whether or not it reached the targets
};

GeneratedLevel GenerateLevel(const LevelDatabase& database, const ObstacleTemplates& templates,
                             const GenerateOptions& options);

}  // namespace unpark
