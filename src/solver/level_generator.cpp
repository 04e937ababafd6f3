#include "solver/level_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "level/level.h"
#include "level/level_database.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

constexpr int kAngles[] = {0, 90, 180, 270};
constexpr int kPlacementTries = 200;
// How far below the current height the climb may step at first, to leave a ridge; it
// shrinks to nothing by the end.
constexpr double kStartAllowance = 1.0;
// How far a lost lot stands below a won one, and how much lower for each car stuck in it.
constexpr double kLostStep = 2.0;
constexpr double kLostPerCar = 0.5;
// How much a wave of cars leaving adds to the height, and, on a lot that is won, each car
// that cannot leave in turn and each shuffle. Those two weigh most: waves are cheap to add
// one car at a time, and a climb that buys them settles on lots that never need a shuffle.
// A car stuck in a won lot is a shuffle on its way, and a shuffle is what the climb is
// after.
constexpr double kPerWave = 0.3;
constexpr double kPerStuckCar = 1.0;
constexpr double kPerShuffle = 6.0;
// Changes tried at each step of the fill and of the climb.
constexpr int kNeighbours = 24;

class Generator {
 public:
  Generator(const LevelDatabase& database, const ObstacleTemplates& templates,
            const GenerateOptions& options)
      : database_(database), templates_(templates), options_(options), random_(options.seed) {
    for (int i = 0; i < database.ObstaclesCount(); ++i) {
      const Obstacle* kind = database.GetObstacle(i);
      if (options.movingObstacles || !templates.IsMoving(*kind)) obstacleKinds_.push_back(kind);
    }
    solve_.maxStates = options.maxStates;
  }

  GeneratedLevel Run() {
    GeneratedLevel result;
    Level level = Obstacles();
    Climb at = Measure(level);
    // The fill: each car goes where, of a handful of free places tried, the lot climbs most.
    while (level.MovableObjectsCount() < options_.cars) {
      std::optional<std::pair<Level, Climb>> next = BestOf([&](Level& l) { AddCar(l); }, level);
      if (!next) break;
      level = next->first;
      at = next->second;
    }
    Level best_level = level;
    Climb best = at;
    // The climb: the best of a handful of changes, kept unless it falls more than the
    // allowance, which shrinks to nothing as the climb goes on.
    for (int step = 0; step < options_.steps && !Reached(best.analysis); step += kNeighbours) {
      std::optional<std::pair<Level, Climb>> next = BestOf([&](Level& l) { Change(l); }, level);
      if (!next) continue;
      const double allowance =
          kStartAllowance * (1.0 - static_cast<double>(step) / options_.steps) * Chance();
      if (next->second.height < at.height - allowance) continue;
      level = next->first;
      at = next->second;
      if (!Settled(best.analysis) || at.height > best.height) {
        best_level = level;
        best = at;
      }
    }
    result.best = best_level;
    result.analysis = best.analysis;
    if (Reached(best.analysis)) result.level = best_level;
    return result;
  }

 private:
  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  double Chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  Vec2Int RandomCell() { return {Pick(options_.size.x), Pick(options_.size.y)}; }

  // How far the climb has got: the score, with a slope toward shuffles where the score
  // is flat. The longer the chains of cars waiting for one another, and the fewer cars can
  // leave at once, or in turn before a shuffle, the closer a won lot is to needing one; a lot that
  // is lost or too big to settle stands a little below the won ones, by the cars stuck in it, so
  // that the climb can cross it on its way to a lot that a shuffle saves.
  struct Climb {
    LevelAnalysis analysis;
    double height = 0.0;
  };

  // The rounds in which the cars leave when, each round, every car that can leave does:
  // the longest chain of cars waiting for one another.
  static int Waves(const LotModel& model) {
    LotState state = model.Start();
    std::vector<std::int16_t> grid;
    int waves = 0;
    for (;;) {
      model.Occupancy(state, grid);
      std::vector<int> leaving;
      for (int c = 0; c < model.CarCount(); ++c) {
        for (const int sense : {1, -1}) {
          std::uint8_t place = 0;
          if (model.Slide(grid, state, {c, sense}, place) == MoveOutcome::kLeft) {
            leaving.push_back(c);
            break;
          }
        }
      }
      if (leaving.empty()) return waves;
      for (const int c : leaving) state[static_cast<std::size_t>(c)] = LotModel::kGone;
      ++waves;
    }
  }

  Climb Measure(const Level& level) const {
    Climb climb{Analyse(level), 0.0};
    const LevelAnalysis& a = climb.analysis;
    if (!a.ok()) {
      climb.height = -1e9;
      return climb;
    }
    std::vector<std::string> errors;
    const auto model = templates_.Model(level, errors);
    LotState rest = model->Start();
    const int in_turn = static_cast<int>(LotSolver::LeaveInTurn(*model, rest).size());
    const double cars = std::max(1, a.cars);
    const int stuck = a.cars - in_turn;
    const double slope =
        -6.0 * in_turn / cars - 4.0 * a.leaveAtOnce / cars + kPerWave * Waves(*model);
    if (Settled(a)) {
      climb.height = a.score - a.cars + slope + kPerStuckCar * stuck + kPerShuffle * a.shuffles;
    } else {
      climb.height = slope - kLostStep - kLostPerCar * stuck;
    }
    return climb;
  }

  static bool Settled(const LevelAnalysis& analysis) {
    return analysis.ok() && analysis.solve.solved;
  }
  bool Reached(const LevelAnalysis& analysis) const {
    return Settled(analysis) && analysis.cars == options_.cars &&
           static_cast<int>(analysis.solve.moves.size()) >= options_.minMoves &&
           analysis.shuffles >= options_.minShuffles && analysis.score >= options_.minScore;
  }

  LevelAnalysis Analyse(const Level& level) const {
    return AnalyseLevel(level, templates_, solve_, /*deep=*/false);
  }
  bool Valid(const Level& level) const {
    std::vector<std::string> errors;
    const std::optional<LotModel> model = templates_.Model(level, errors);
    if (!model) return false;
    for (int c = 0; c < model->CarCount(); ++c) {
      for (const Vec2Int cell : model->CellsAt(c, model->Start()[static_cast<std::size_t>(c)])) {
        if (cell.x == 0 && cell.y >= level.size.y - options_.clearNearLeft) return false;
      }
    }
    return true;
  }
  const MovableObject* RandomCarKind() {
    return database_.GetMovableObject(Pick(database_.MovableObjectsCount()));
  }
  const Obstacle* RandomObstacleKind() {
    return obstacleKinds_[static_cast<std::size_t>(Pick(static_cast<int>(obstacleKinds_.size())))];
  }

  // Tries `place` on copies until one gives a valid lot.
  template <typename Place>
  bool Try(Level& level, Place place) {
    for (int i = 0; i < kPlacementTries; ++i) {
      Level tried = level;
      place(tried);
      if (Valid(tried)) {
        level = tried;
        return true;
      }
    }
    return false;
  }

  void AddCar(Level& level) {
    level.movableObjects.push_back({RandomCarKind(), RandomCell(), kAngles[Pick(4)]});
  }

  Level Obstacles() {
    Level level;
    level.size = options_.size;
    if (obstacleKinds_.empty()) return level;
    for (int i = 0; i < options_.obstacles; ++i) {
      Try(level, [&](Level& l) {
        l.obstacles.push_back({RandomObstacleKind(), RandomCell(), kAngles[Pick(4)]});
      });
    }
    return level;
  }

  // The highest of `kNeighbours` changed copies of `level` within the shuffle limit; none
  // when no copy is.
  template <typename Make>
  std::optional<std::pair<Level, Climb>> BestOf(Make make, const Level& level) {
    std::optional<std::pair<Level, Climb>> best;
    for (int i = 0; i < kNeighbours; ++i) {
      Level tried = level;
      make(tried);
      if (!Valid(tried)) continue;
      Climb climb = Measure(tried);
      if (climb.analysis.shuffles > options_.maxShuffles) continue;
      if (!best || climb.height > best->second.height)
        best = std::make_pair(std::move(tried), std::move(climb));
    }
    return best;
  }

  // A shuffle played backwards: a car that stands against a car or an obstacle is pulled
  // back, away from it, over free cells. Swiping it forward again brings it back, so the
  // lot stays won, and where it now stands it may block a lane a shuffle has to open.
  bool PullBack(Level& level) {
    std::vector<std::string> errors;
    const auto model = templates_.Model(level, errors);
    if (!model || model->CarCount() == 0) return false;
    const int car = Pick(model->CarCount());
    const int sense = Pick(2) == 0 ? 1 : -1;
    const LotState& start = model->Start();
    std::vector<std::int16_t> grid;
    model->Occupancy(start, grid);
    std::uint8_t ahead = 0;
    LotState probe = start;
    // Against something: a swipe toward it does not move the car.
    if (model->Slide(grid, probe, {car, sense}, ahead) != MoveOutcome::kBlocked) return false;
    std::uint8_t behind = 0;
    const MoveOutcome back = model->Slide(grid, probe, {car, -sense}, behind);
    const int at = start[static_cast<std::size_t>(car)];
    int room = 0;
    if (back == MoveOutcome::kMoved) {
      room = std::abs(behind - at);
    } else if (back == MoveOutcome::kLeft) {
      const LotCar& c = model->Cars()[static_cast<std::size_t>(car)];
      const int limit = (c.acrossLot ? model->Width() : model->Height()) - c.Length();
      // Toward world +x or +z the place falls for cars up the lot (rows count downward).
      const bool place_grows = c.acrossLot ? -sense > 0 : -sense < 0;
      room = place_grows ? limit - at : at;
    }
    if (room <= 0) return false;
    const LotCar& c = model->Cars()[static_cast<std::size_t>(car)];
    const int step = 1 + Pick(room);
    const bool place_grows = c.acrossLot ? -sense > 0 : -sense < 0;
    const int place = place_grows ? at + step : at - step;
    level.movableObjects[static_cast<std::size_t>(car)].position =
        model->AnchorAt(car, static_cast<std::uint8_t>(place));
    return Valid(level);
  }

  // One change: a car or an obstacle moved elsewhere, or a car of the other length.
  bool Change(Level& level) {
    const int cars = level.MovableObjectsCount();
    if (cars < options_.cars) {
      // The fill ran out of room; every step tries again to reach the count.
      return Try(level, [&](Level& l) {
        l.movableObjects.push_back({RandomCarKind(), RandomCell(), kAngles[Pick(4)]});
      });
    }
    if (Pick(2) == 0) {
      Level pulled = level;
      if (PullBack(pulled)) {
        level = pulled;
        return true;
      }
    }
    const int total = cars + level.ObstaclesCount();
    if (total == 0) return false;
    const int which = Pick(total);
    if (which < cars) {
      const auto at = level.movableObjects.begin() + which;
      const MovableObjectData removed = *at;
      level.movableObjects.erase(at);
      const bool relength = Pick(4) == 0;
      return Try(level, [&](Level& l) {
        const MovableObjectData data =
            relength ? MovableObjectData{RandomCarKind(), removed.position, removed.angle}
                     : MovableObjectData{removed.movableObject, RandomCell(), kAngles[Pick(4)]};
        l.movableObjects.insert(l.movableObjects.begin() + which, data);
      });
    }
    const int obstacle = which - cars;
    const ObstacleData removed = level.obstacles[static_cast<std::size_t>(obstacle)];
    level.obstacles.erase(level.obstacles.begin() + obstacle);
    return Try(level, [&](Level& l) {
      l.obstacles.insert(l.obstacles.begin() + obstacle,
                         {removed.obstacle, RandomCell(), kAngles[Pick(4)]});
    });
  }

  const LevelDatabase& database_;
  const ObstacleTemplates& templates_;
  const GenerateOptions& options_;
  std::mt19937 random_;
  std::vector<const Obstacle*> obstacleKinds_;
  SolveOptions solve_;
};

}  // namespace

GeneratedLevel GenerateLevel(const LevelDatabase& database, const ObstacleTemplates& templates,
                             const GenerateOptions& options) {
  return Generator(database, templates, options).Run();
}

}  // namespace unpark
