/*
 * Chooses swipes for a lot of cars, either by following a solved line or by listing cars with a
 * clear way out. Live cars and closed cells are turned into a LotModel, LotSolver finds a line,
 * and PlannedMove hands that line out one move at a time. Text fingerprints of the lot tell
 * whether the last swipe landed as predicted, whether the lot is unchanged, or whether a new
 * search is needed. plan_, next_, planModel_ and planState_ describe one line together and must
 * change together. BestMove runs its own search and leaves that line alone.
 */
#include "game/autoplay_planner.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/grid.h"
#include "level/level.h"
#include "solver/lot_solver.h"

namespace unpark {
namespace {

using CellSet = std::set<std::pair<int, int>>;

void Insert(CellSet& cells, Vec2Int cell) {
  cells.insert({cell.x, cell.y});
}

// A car that is leaving may already be turning, so it blocks the square its length could
// sweep around its centre rather than its parked footprint.
void InsertLeavingCar(CellSet& cells, const PlannerCar& car, int level_height) {
  constexpr float kTouch = 1e-3f;  // boxes that merely touch a cell do not cover it
  // A 1x2 car centred at x 2.5, z 3 has a reach of 1, so it blocks columns 1 to 3 and world rows 2
  // and 3, whichever way it is facing.
  const float reach = static_cast<float>(std::max(car.size.x, car.size.y)) * 0.5f;
  const int min_x = static_cast<int>(std::floor(car.position.x - reach + kTouch));
  const int max_x = static_cast<int>(std::ceil(car.position.x + reach - kTouch));
  const int min_z = static_cast<int>(std::floor(car.position.z - reach + kTouch));
  const int max_z = static_cast<int>(std::ceil(car.position.z + reach - kTouch));
  for (int z = min_z; z < max_z; ++z) {
    // World z grows upward while grid rows count down from the top, so z 0 is the last row.
    for (int x = min_x; x < max_x; ++x) Insert(cells, {x, level_height - 1 - z});
  }
}

CellSet OccupiedByOthers(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                         const std::vector<Vec2Int>& blocked_cells, int skip_index) {
  CellSet cells;
  for (const Vec2Int cell : blocked_cells) Insert(cells, cell);
  for (const PlannerCar& car : cars) {
    // The car being tested must not block itself, because its own cells lie in the path of its
    // rear ones.
    if (car.index == skip_index) continue;
    if (car.finishing) {
      InsertLeavingCar(cells, car, level_size.y);
      continue;
    }
    for (const Vec2Int cell : FootprintCells(car.size, car.cell, car.angle, level_size.y))
      Insert(cells, cell);
  }
  return cells;
}

// Columns and rows are grid cells: +z (the world's top) is toward row 0.
bool PathIsFree(Vec2Int level_size, const std::vector<Vec2Int>& footprint, Vec2Int direction,
                const CellSet& occupied) {
  // The direction is in world axes, so its y is negated to step through rows. Every footprint cell
  // is walked to the edge of the grid, and one occupied cell on the way is enough to refuse the
  // path.
  const Vec2Int step{direction.x, -direction.y};
  for (Vec2Int cell : footprint) {
    for (cell += step; cell.x >= 0 && cell.x < level_size.x && cell.y >= 0 && cell.y < level_size.y;
         cell += step) {
      if (occupied.count({cell.x, cell.y}) != 0) return false;
    }
  }
  return true;
}

// The cap on the states a Replan search may use; a search that ends unsolved leaves no plan, and
// Moves then falls back on free moves.
constexpr std::size_t kPlanStates = 1'000'000;

// The cells a move sweeps, from where the car stands to where it stops, or to the edge.
std::vector<Vec2Int> SweptCells(const LotModel& model, const LotState& state, LotMove move) {
  // The move is tried on a copy, so the caller's state stays where it was.
  LotState after = state;
  const MoveOutcome outcome = model.Apply(after, move);
  const std::size_t car = static_cast<std::size_t>(move.car);
  std::vector<Vec2Int> cells = model.CellsAt(move.car, state[car]);
  const Vec2Int world = model.WorldDirection(move);
  const Vec2Int step{world.x, -world.y};
  const int length = model.Cars()[car].Length();
  // A car that stops sweeps as many steps as its place changes: from 2 to 5 is three. One that
  // leaves gets the lot's longer side plus its own length, which carries the whole footprint past
  // the edge. Cells beyond the grid do no harm here, as the result is only compared with the cells
  // of leaving cars.
  const int reach = outcome == MoveOutcome::kLeft ? std::max(model.Width(), model.Height())
                                                  : std::abs(after[car] - state[car]);
  // Taken before the loop because cells grows inside it; only the starting cells are to be
  // shifted.
  const std::size_t footprint = cells.size();
  for (int k = 1; k <= reach + (outcome == MoveOutcome::kLeft ? length : 0); ++k) {
    for (std::size_t i = 0; i < footprint; ++i) cells.push_back(cells[i] + step * k);
  }
  return cells;
}

}  // namespace

// A 1x2 car at cell 3,4 turned by 90 adds "1x2@3,4/90;". The text depends on the order of the
// cars, and ignores their index, world position and motion. A finishing car counts as gone
// already, so the text changes as soon as a car starts to leave.
std::string AutoplayPlanner::Fingerprint(const std::vector<PlannerCar>& cars) {
  std::string text;
  for (const PlannerCar& car : cars) {
    if (car.finishing) continue;
    text += std::to_string(car.size.x) + "x" + std::to_string(car.size.y) + "@" +
            std::to_string(car.cell.x) + "," + std::to_string(car.cell.y) + "/" +
            std::to_string(car.angle) + ";";
  }
  return text;
}

std::optional<LotModel> AutoplayPlanner::Model(Vec2Int level_size,
                                               const std::vector<PlannerCar>& cars,
                                               const std::vector<Vec2Int>& blocked_cells,
                                               const std::vector<Vec2Int>& moving_cells) {
  Level level;
  level.size = level_size;
  // Kinds are looked up by name before being added, so repeated planning reuses those in kinds_
  // instead of piling up duplicates. The level's records point at these kinds.
  const Obstacle* cell_kind = kinds_.FindObstacle("cell");
  if (!cell_kind) cell_kind = &kinds_.AddObstacle({"cell", {1, 1}, ""});
  const Obstacle* moving_kind = kinds_.FindObstacle("moving cell");
  if (!moving_kind) moving_kind = &kinds_.AddObstacle({"moving cell", {1, 1}, ""});
  // One record a cell: a cell a barrier can close is a moving one even where it stands.
  CellSet moving;
  for (const Vec2Int cell : moving_cells) {
    const bool inside =
        cell.x >= 0 && cell.y >= 0 && cell.x < level_size.x && cell.y < level_size.y;
    // Cells outside the lot are dropped, and the set's insert result drops repeats.
    if (inside && moving.insert({cell.x, cell.y}).second)
      level.obstacles.push_back({moving_kind, cell, 0});
  }
  CellSet still;
  for (const Vec2Int cell : blocked_cells) {
    if (moving.count({cell.x, cell.y}) == 0 && still.insert({cell.x, cell.y}).second)
      level.obstacles.push_back({cell_kind, cell, 0});
  }
  for (const PlannerCar& car : cars) {
    if (car.finishing) continue;
    const std::string name = std::to_string(car.size.x) + "x" + std::to_string(car.size.y);
    const MovableObject* kind = kinds_.FindMovableObject(name);
    if (!kind) kind = &kinds_.AddMovableObject({name, car.size, ""});
    level.movableObjects.push_back({kind, car.cell, car.angle});
  }
  std::vector<std::string> errors;
  // The predicate picks out the moving cells by the address of their kind, which is why they need
  // a kind of their own although both kinds are 1x1.
  return LotModel::FromLevel(level, errors, {}, kAllRoads, [moving_kind](const ObstacleData& data) {
    return data.obstacle == moving_kind;
  });
}

std::string AutoplayPlanner::Fingerprint(const LotModel& model, const LotState& state) {
  std::vector<PlannerCar> cars;
  for (int c = 0; c < model.CarCount(); ++c) {
    const std::uint8_t place = state[static_cast<std::size_t>(c)];
    if (place == LotModel::kGone) continue;
    const LotCar& car = model.Cars()[static_cast<std::size_t>(c)];
    // Rebuilding plain PlannerCars sends the model's lot through the same text function as the
    // live one, so the two can be compared directly. The index and position are placeholders that
    // the text leaves out. The match also relies on the model keeping the live list's order.
    cars.push_back({0, car.kindSize, model.AnchorAt(c, place), car.angle, false, true, Vec3(0.0f)});
  }
  return Fingerprint(cars);
}

bool AutoplayPlanner::Replan(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                             const std::vector<Vec2Int>& blocked_cells,
                             const std::vector<Vec2Int>& moving_cells) {
  // The old line goes first, so a failure below leaves an empty plan and the next PlannedMove
  // searches again.
  plan_.clear();
  next_ = 0;
  handedOut_.reset();
  std::optional<LotModel> lot = Model(level_size, cars, blocked_cells, moving_cells);
  if (!lot) return false;
  SolveOptions options;
  options.maxStates = kPlanStates;
  // Counts the searches made for the stored plan; BestMove's are not included.
  ++solves_;
  const SolveResult result = LotSolver::Solve(*lot, options);
  if (!result.solved) return false;
  plan_ = result.moves;
  planModel_ = std::move(*lot);
  planState_ = planModel_.Start();
  planPrint_ = Fingerprint(planModel_, planState_);
  return true;
}

std::optional<int> AutoplayPlanner::ShortestWin(Vec2Int level_size,
                                                const std::vector<PlannerCar>& cars,
                                                const std::vector<Vec2Int>& blocked_cells,
                                                const std::vector<Vec2Int>& moving_cells) {
  // This replaces the stored plan, so a following PlannedMove on the same lot continues from the
  // line found here without a second search.
  if (!Replan(level_size, cars, blocked_cells, moving_cells)) return std::nullopt;
  return static_cast<int>(plan_.size());
}

std::optional<AutoplayMove> AutoplayPlanner::PlannedMove(Vec2Int level_size,
                                                         const std::vector<PlannerCar>& cars,
                                                         const std::vector<Vec2Int>& blocked_cells,
                                                         const std::vector<Vec2Int>& moving_cells) {
  // The plan holds while the lot stands as the model says: where the line left it, or
  // where the swipe handed out last should have taken it.
  const std::string now = Fingerprint(cars);
  // Only now is the last swipe known to have landed, so the state and next_ advance here and not
  // when the move is handed out. If the swipe had no effect, the lot still matches planPrint_ and
  // the same move is offered again. A lot matching neither text is solved anew.
  if (handedOut_ && now == *expected_) {
    planModel_.Apply(planState_, plan_[next_]);
    planPrint_ = *expected_;
    ++next_;
  }
  handedOut_.reset();
  expected_.reset();
  if (plan_.empty() || now != planPrint_) {
    if (!Replan(level_size, cars, blocked_cells, moving_cells)) return std::nullopt;
  }
  if (next_ >= plan_.size()) return std::nullopt;  // nothing left on the lot
  const LotMove move = plan_[next_];
  // A leaving car may still stand in the way of this swipe.
  CellSet leaving;
  for (const PlannerCar& car : cars) {
    if (car.finishing) InsertLeavingCar(leaving, car, level_size.y);
  }
  for (const Vec2Int cell : SweptCells(planModel_, planState_, move)) {
    // The plan and next_ are kept, so a null result with moves left means waiting, which is how
    // Moves tells it from a finished or unsolved lot.
    if (leaving.count({cell.x, cell.y}) != 0) return std::nullopt;
  }
  // What the lot should look like once the car has stopped or left.
  LotState after = planState_;
  // Predicted on a copy; planState_ must stay at the lot as it stands until the outcome is seen.
  planModel_.Apply(after, move);
  expected_ = Fingerprint(planModel_, after);
  handedOut_ = move;
  const Vec2Int world = planModel_.WorldDirection(move);
  // The cars still on the lot stand in the live list in the model's order: the plan's car
  // is the one with as many of the model's cars still on the lot before it.
  int before = 0;
  // If the move is for model car 3 and car 1 has gone, two cars remain before it, so the third car
  // in the live list that isn't finishing is meant.
  for (int c = 0; c < move.car; ++c)
    before += planState_[static_cast<std::size_t>(c)] != LotModel::kGone;
  int live = -1;
  for (int on_lot = -1; const PlannerCar& car : cars) {
    if (!car.finishing && ++on_lot == before) {
      live = car.index;
      break;
    }
  }
  return AutoplayMove{live, world, SwipeFor(world)};
}

std::vector<AutoplayMove> AutoplayPlanner::Moves(Vec2Int level_size,
                                                 const std::vector<PlannerCar>& cars,
                                                 const std::vector<Vec2Int>& blocked_cells,
                                                 const std::vector<Vec2Int>& moving_cells) {
  const bool leaving =
      std::any_of(cars.begin(), cars.end(), [](const PlannerCar& car) { return car.finishing; });
  const std::optional<AutoplayMove> planned =
      PlannedMove(level_size, cars, blocked_cells, moving_cells);
  std::vector<AutoplayMove> moves;
  if (planned) {
    moves.push_back(*planned);
  } else if (next_ < plan_.size() && leaving) {
    // Offering free moves here could change the lot and throw away a line that is still good.
    return moves;  // the line goes on once the leaving car is out of the way
  }
  // Free moves are judged with every moving cell closed, so none of them depends on a barrier
  // being open.
  std::vector<Vec2Int> closed = blocked_cells;
  closed.insert(closed.end(), moving_cells.begin(), moving_cells.end());
  for (const AutoplayMove& free : FreeMoves(level_size, cars, closed)) {
    // The planned move already stands first and must not be listed twice.
    if (!planned || !(free == *planned)) moves.push_back(free);
  }
  return moves;
}

AutoplayPlanner::Best AutoplayPlanner::BestMove(Vec2Int level_size,
                                                const std::vector<PlannerCar>& cars,
                                                const std::vector<Vec2Int>& blocked_cells,
                                                const std::vector<Vec2Int>& moving_cells,
                                                std::size_t max_states) {
  Best best;
  // A separate model and search, so asking for a best move disturbs neither the stored plan nor
  // the move awaiting its outcome.
  const std::optional<LotModel> lot = Model(level_size, cars, blocked_cells, moving_cells);
  if (!lot) return best;
  SolveOptions options;
  options.maxStates = max_states;
  const SolveResult result = LotSolver::Solve(*lot, options);
  // Copied before the solved check, so a caller can tell a lot proven unwinnable from a search
  // that merely ended without an answer.
  best.unwinnable = result.unwinnable;
  if (!result.solved) return best;
  best.swipes = static_cast<int>(result.moves.size());
  if (result.moves.empty()) return best;
  // The model's cars are the cars on the lot, in their live order.
  const LotMove first = result.moves.front();
  for (int on_lot = -1; const PlannerCar& car : cars) {
    // This model was just built without the finishing cars, so none is gone and the solver's car
    // number is simply the count of cars that aren't finishing. The increment is skipped for a
    // finishing car, which keeps the two counts in step.
    if (car.finishing || ++on_lot != first.car) continue;
    const Vec2Int world = lot->WorldDirection(first);
    best.move = AutoplayMove{car.index, world, SwipeFor(world)};
    break;
  }
  return best;
}

bool AutoplayPlanner::Settled(const std::vector<PlannerCar>& cars) const {
  // A car passes over its stopping cell on the way in, and bounces on it once there.
  const bool still = std::none_of(
      cars.begin(), cars.end(), [](const PlannerCar& car) { return car.moving && !car.finishing; });
  // Before a move has been handed out there is no expectation, and the answer is false.
  return still && expected_ && Fingerprint(cars) == *expected_;
}

// The remainder of a negative angle is negative in C++, so 360 is added and the remainder taken
// again: -90 becomes 270 and faces -x. Angles that aren't quarter turns would fall to +z, so
// FreeMoves filters them out first.
Vec2Int AutoplayPlanner::ForwardAxis(int angle) {
  // A yaw of 0 faces +z and 90 faces +x; only quarter turns are placed on the grid.
  switch (((angle % 360) + 360) % 360) {
    case 90:
      return {1, 0};
    case 180:
      return {0, -1};
    case 270:
      return {-1, 0};
    default:
      return {0, 1};
  }
}

ScreenDirection AutoplayPlanner::SwipeFor(Vec2Int world_direction) {
  if (world_direction.x > 0) return ScreenDirection::kRight;
  if (world_direction.x < 0) return ScreenDirection::kLeft;
  return world_direction.y < 0 ? ScreenDirection::kDown : ScreenDirection::kUp;
}

std::vector<AutoplayMove> AutoplayPlanner::FreeMoves(Vec2Int level_size,
                                                     const std::vector<PlannerCar>& cars,
                                                     const std::vector<Vec2Int>& blocked_cells) {
  std::vector<const PlannerCar*> ordered;
  for (const PlannerCar& car : cars) ordered.push_back(&car);
  // Sorted by index, so the order of the moves doesn't depend on the order of the list passed in.
  std::sort(ordered.begin(), ordered.end(),
            [](const PlannerCar* a, const PlannerCar* b) { return a->index < b->index; });
  std::vector<AutoplayMove> moves;
  for (const PlannerCar* car : ordered) {
    if (car->finishing || !car->interactable || !IsQuarterTurnAngle(car->angle)) continue;
    const CellSet occupied = OccupiedByOthers(level_size, cars, blocked_cells, car->index);
    const auto footprint = FootprintCells(car->size, car->cell, car->angle, level_size.y);
    const Vec2Int forward = ForwardAxis(car->angle);
    // Forward is tried before reverse, and a car clear both ways yields two moves. Cars that could
    // only shift part of the way are left out, since PathIsFree asks for a clear run to the edge.
    for (const Vec2Int direction : {forward, -forward}) {
      if (PathIsFree(level_size, footprint, direction, occupied))
        moves.push_back({car->index, direction, SwipeFor(direction)});
    }
  }
  return moves;
}

}  // namespace unpark
