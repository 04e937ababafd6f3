#pragma once

// What the level tools need from the obstacle templates: whether a kind moves, and which
// cells its moving part can close. Taken from the ObstacleController of the very templates
// the game builds and places, so the solver and the game read one field.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "solver/lot_model.h"

namespace unpark {

class LevelDatabase;
class TemplateLibrary;
struct Obstacle;
struct Level;

class ObstacleTemplates {
 public:
  // The motion of every obstacle kind of `database` from its template in `library`. A
  // kind without a template (which the game's loader reports) counts as a still obstacle.
  static ObstacleTemplates From(const TemplateLibrary& library, const LevelDatabase& database);

  bool IsMoving(const Obstacle& kind) const;
  // The cells every obstacle can close: its footprint, swept by its moving part's steps.
  ObstacleReach Reach() const;
  ObstacleMoves Moves() const;
  // The solver's model of `level` with these obstacles, or none with the reasons.
  std::optional<LotModel> Model(const Level& level, std::vector<std::string>& errors) const;

 private:
  struct Motion {
    bool moving = false;
    std::vector<Vec3> offsets;  // the moving part's step positions, in the obstacle's axes
  };
  std::map<std::string, Motion> motions_;
};

}  // namespace unpark
