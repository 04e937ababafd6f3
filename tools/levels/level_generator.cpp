/*
 * Searches for a level that needs at least minMoves moves by hill climbing with random restarts.
 * Each restart fills an empty lot at random, then shifts one object at a time and keeps a change
 * unless it lowers the solver's optimum. Placement only asks whether a LotModel can be built;
 * whether the level can be won shows up in the optimum. All draws come from one seeded engine, so
 * adding or reordering a draw changes those after it.
 */
#include "levels/level_generator.h"

#include <random>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_database.h"
#include "levels/obstacle_templates.h"

namespace unpark {
namespace {

constexpr int kAngles[] = {0, 90, 180, 270};
constexpr int kPlacementTries = 400;

class Generator {
 public:
  Generator(const LevelDatabase& database, const ObstacleTemplates& templates,
            const GenerateOptions& options)
      : database_(database), templates_(templates), options_(options), random_(options.seed) {
    for (int i = 0; i < database.ObstaclesCount(); ++i) {
      const Obstacle* kind = database.GetObstacle(i);
      // Moving kinds are filtered out once here, so the list may end up empty; RandomLevel checks
      // for that.
      if (options.movingObstacles || !templates.IsMoving(*kind)) obstacleKinds_.push_back(kind);
    }
  }

  GeneratedLevel Run() {
    GeneratedLevel best;
    for (int restart = 0; restart < options_.restarts; ++restart) {
      std::optional<Level> level = RandomLevel();
      if (!level) continue;
      int moves = Optimum(*level);
      for (int change = 0; change < options_.changes && moves < options_.minMoves; ++change) {
        // Work on a copy, because a failed MoveOneObject has already erased its object. The failed
        // attempt still uses up one change.
        Level changed = *level;
        if (!MoveOneObject(changed)) continue;
        const int changed_moves = Optimum(changed);
        // Equal counts are accepted so the search can drift across a plateau: at 7 moves, a change
        // to 7 or 9 is kept and one to 6 is dropped. A start at −1 accepts any change until a
        // solvable level turns up.
        if (changed_moves >= moves) {
          level = changed;
          moves = changed_moves;
        }
      }
      // Recorded for restarts that fall short too, so the caller learns how close the search came
      // when no level is returned.
      if (moves > best.bestMoves) best.bestMoves = moves;
      if (moves >= options_.minMoves) {
        best.level = level;
        best.solve = Solve(*level);
        return best;
      }
    }
    return best;
  }

 private:
  // Gives 0 to count − 1; count must be positive, as a zero would divide by zero.
  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  Vec2Int RandomCell() { return {Pick(options_.size.x), Pick(options_.size.y)}; }

  bool Valid(const Level& level) const {
    std::vector<std::string> errors;
    return LotModel::FromLevel(level, errors, templates_.Reach()).has_value();
  }

  // Adds one record at a random free place; false when none was found.
  template <typename Add>
  bool Place(Level& level, Add add) {
    for (int i = 0; i < kPlacementTries; ++i) {
      // Each try starts from the unchanged level and calls add again, which draws a new cell and
      // angle. After the last failure the caller's level is as it was.
      Level tried = level;
      add(tried);
      if (Valid(tried)) {
        level = tried;
        return true;
      }
    }
    return false;
  }

  void AddCar(Level& level) {
    const MovableObject* kind = database_.GetMovableObject(Pick(database_.MovableObjectsCount()));
    level.movableObjects.push_back({kind, RandomCell(), kAngles[Pick(4)]});
  }
  void AddObstacle(Level& level) {
    const Obstacle* kind =
        obstacleKinds_[static_cast<std::size_t>(Pick(static_cast<int>(obstacleKinds_.size())))];
    level.obstacles.push_back({kind, RandomCell(), kAngles[Pick(4)]});
  }

  std::optional<Level> RandomLevel() {
    Level level;
    level.size = options_.size;
    // Without this, Pick would be called with a count of 0.
    if (obstacleKinds_.empty() && options_.obstacles > 0) return std::nullopt;
    for (int i = 0; i < options_.obstacles; ++i) {
      if (!Place(level, [&](Level& l) { AddObstacle(l); })) return std::nullopt;
    }
    for (int i = 0; i < options_.cars; ++i) {
      if (!Place(level, [&](Level& l) { AddCar(l); })) return std::nullopt;
    }
    return level;
  }

  // Takes one car or obstacle away and puts one of the same family somewhere else.
  bool MoveOneObject(Level& level) {
    const int total = level.MovableObjectsCount() + level.ObstaclesCount();
    // One draw covers both families: with 3 cars and 4 obstacles, 5 means obstacle 5 − 3 = 2. The
    // replacement goes in at the same list position, so the other records keep their indices.
    const int which = Pick(total);
    if (which < level.MovableObjectsCount()) {
      const MovableObjectData removed = level.movableObjects[static_cast<std::size_t>(which)];
      level.movableObjects.erase(level.movableObjects.begin() + which);
      return Place(level, [&](Level& l) {
        l.movableObjects.insert(l.movableObjects.begin() + which,
                                {removed.movableObject, RandomCell(), kAngles[Pick(4)]});
      });
    }
    const int obstacle = which - level.MovableObjectsCount();
    const ObstacleData removed = level.obstacles[static_cast<std::size_t>(obstacle)];
    level.obstacles.erase(level.obstacles.begin() + obstacle);
    return Place(level, [&](Level& l) {
      l.obstacles.insert(l.obstacles.begin() + obstacle,
                         {removed.obstacle, RandomCell(), kAngles[Pick(4)]});
    });
  }

  SolveResult Solve(const Level& level) const {
    std::vector<std::string> errors;
    const auto model = LotModel::FromLevel(level, errors, templates_.Reach());
    SolveOptions solve;
    solve.maxStates = options_.maxStates;
    return model ? LotSolver::Solve(*model, solve) : SolveResult{};
  }

  // The fewest moves, or −1 when the level is lost or too big to settle.
  int Optimum(const Level& level) const {
    const SolveResult result = Solve(level);
    return result.solved ? static_cast<int>(result.moves.size()) : -1;
  }

  // Held by reference, so all three must outlive the generator; GenerateLevel uses it within a
  // single call.
  const LevelDatabase& database_;
  const ObstacleTemplates& templates_;
  const GenerateOptions& options_;
  std::mt19937 random_;
  std::vector<const Obstacle*> obstacleKinds_;
};

}  // namespace

GeneratedLevel GenerateLevel(const LevelDatabase& database, const ObstacleTemplates& templates,
                             const GenerateOptions& options) {
  return Generator(database, templates, options).Run();
}

}  // namespace unpark
