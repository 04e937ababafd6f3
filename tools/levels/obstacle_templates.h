#pragma once

// What the level tools need from the obstacle templates: whether a kind moves, and which
// cells its moving part can close. The game places obstacles from the same templates.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "level/asset_problem.h"
#include "solver/lot_model.h"

namespace unpark {

struct Obstacle;
struct Level;

class ObstacleTemplates {
 public:
  // Reads "templates/<prefab>.json" of every obstacle kind named in `prefabs`. A template
  // that is missing or unreadable counts as a still obstacle and is reported in `problems`.
  static ObstacleTemplates Load(const std::filesystem::path& assets_dir,
                                const std::vector<std::string>& prefabs,
                                std::vector<AssetProblem>& problems);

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
