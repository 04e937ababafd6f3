#pragma once

// What the solver says of a level while it is being built, for the editor's panel: whether
// the lot can be won, in how few swipes, how many swipes along that line lose it, which
// first swipes lose it, and the difficulty score the level tools give it.

#include <string>
#include <vector>

#include "solver/level_analysis.h"
#include "solver/lot_model.h"

namespace unpark {

struct Level;
class ObstacleTemplates;

struct LevelVerdict {
  LevelAnalysis analysis;
  // The swipes from the start after which the lot can no longer be won, each as
  // "car 3 left".
  std::vector<std::string> deadEndsAtStart;

  bool Winnable() const { return analysis.ok() && analysis.solve.solved; }
  // Neither won nor every state searched: the search ran out of room.
  bool Unknown() const {
    return analysis.ok() && !analysis.solve.solved && !analysis.solve.unwinnable;
  }
  int OptimalMoves() const { return static_cast<int>(analysis.solve.moves.size()); }

  // The panel's lines: "winnable in 7 swipes", "dead ends on the line: 2", ...
  std::vector<std::string> Lines() const;
};

LevelVerdict JudgeLevel(const Level& level, const ObstacleTemplates& templates);

}  // namespace unpark
