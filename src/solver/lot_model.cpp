/*
 * Checks a level's records, turns them into a grid model and plays swipes on it. FromLevel fixes
 * each car's axis and lanes, so a state needs only one number a car: the column or row of its
 * first cell, or kGone. Apply draws the state into a grid with Occupancy and lets Slide read it,
 * while the other methods turn places back into cells, anchors and directions. Rows count downward
 * but world senses count upward, so up-and-down cars have the two signs reversed.
 */
#include "solver/lot_model.h"

#include <algorithm>

#include "core/grid.h"
#include "level/level.h"

namespace unpark {
namespace {

struct Rect {
  Vec2Int first{0, 0};
  Vec2Int extent{0, 0};
};

// The list must not be empty. Both corners are inclusive, hence the + 1: cells in columns 2 to 4
// give an extent of 3.
Rect Bounds(const std::vector<Vec2Int>& cells) {
  Vec2Int low = cells.front();
  Vec2Int high = cells.front();
  for (const Vec2Int cell : cells) {
    low = glm::min(low, cell);
    high = glm::max(high, cell);
  }
  return {low, high - low + 1};
}

std::string Where(const char* list, std::size_t index) {
  return std::string(list) + " " + std::to_string(index);
}

// The grid step one cell along the move: +z is toward row 0.
Vec2Int GridStep(const LotCar& car, int sense) {
  // Sense +1 takes an up-and-down car from row 3 to row 2.
  return car.acrossLot ? Vec2Int{sense, 0} : Vec2Int{0, -sense};
}

}  // namespace

// Bad records are skipped with a message rather than ending the load, so one call can report
// several. Only a bad lot size returns at once, since everything after it indexes by that size.
std::optional<LotModel> LotModel::FromLevel(const Level& level, std::vector<std::string>& errors,
                                            const ObstacleReach& reach, unsigned roads,
                                            const ObstacleMoves& moves) {
  const std::size_t errors_before = errors.size();
  LotModel model;
  model.width_ = level.size.x;
  model.height_ = level.size.y;
  model.roads_ = roads;
  if (model.width_ < 1 || model.height_ < 1 || model.width_ > kMaxSide ||
      model.height_ > kMaxSide) {
    errors.push_back("the lot must be 1 to " + std::to_string(kMaxSide) + " cells a side");
    return std::nullopt;
  }
  model.blocked_.assign(static_cast<std::size_t>(model.width_ * model.height_), 0);
  // Which record rests on each cell, or -1. Obstacle and car numbers share it because it is only
  // tested for being taken.
  std::vector<int> owner(model.blocked_.size(), -1);

  for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
    const ObstacleData& data = level.obstacles[i];
    if (data.obstacle == nullptr || !IsQuarterTurnAngle(data.angle)) {
      errors.push_back(Where("obstacle", i) + " has no kind or no quarter-turn angle");
      continue;
    }
    bool placed = true;
    for (const Vec2Int cell :
         FootprintCells(data.obstacle->size, data.position, data.angle, model.height_)) {
      // Inside goes first, as Index has no valid slot for a cell off the lot. After one bad cell
      // the rest of the footprint is not claimed.
      if (!model.Inside(cell) || owner[model.Index(cell)] >= 0) placed = false;
      if (placed) owner[model.Index(cell)] = static_cast<int>(i);
    }
    if (!placed) {
      errors.push_back(Where("obstacle", i) + " reaches off the lot or onto another obstacle");
      continue;
    }
    // Overlap between obstacles is judged by their resting footprints above, but what is closed to
    // cars comes from the full reach. Two reaches may therefore share cells without an error.
    const std::vector<Vec2Int> cells =
        reach ? reach(data, model.height_)
              : FootprintCells(data.obstacle->size, data.position, data.angle, model.height_);
    const std::uint8_t kind = moves && moves(data) ? kMoving : kStill;
    for (const Vec2Int cell : cells) {
      // A moving part may swing out past the lot's edge; only the cells inside matter.
      if (!model.Inside(cell)) continue;
      std::uint8_t& blocked = model.blocked_[model.Index(cell)];
      // Where reaches overlap the higher kind stays, whatever order the obstacles come in.
      blocked = std::max(blocked, kind);
    }
  }
  for (std::size_t i = 0; i < level.movableObjects.size(); ++i) {
    const MovableObjectData& data = level.movableObjects[i];
    if (data.movableObject == nullptr || !IsQuarterTurnAngle(data.angle)) {
      errors.push_back(Where("car", i) + " has no kind or no quarter-turn angle");
      continue;
    }
    const Vec2Int size = data.movableObject->size;
    const std::vector<Vec2Int> cells =
        FootprintCells(size, data.position, data.angle, model.height_);
    bool placed = !cells.empty();
    for (const Vec2Int cell : cells) {
      if (!model.Inside(cell)) {
        errors.push_back(Where("car", i) + " reaches off the lot");
        placed = false;
        break;
      }
      // Both are needed: with a reach given, the closed cells need not be the same as the resting
      // footprint.
      if (model.blocked_[model.Index(cell)] != 0 || owner[model.Index(cell)] >= 0) {
        errors.push_back(Where("car", i) + " stands on a cell already taken");
        placed = false;
        break;
      }
    }
    if (!placed) continue;
    // Cells are claimed only once the whole car fits, so a rejected car does not cause errors for
    // the cars after it.
    for (const Vec2Int cell : cells) owner[model.Index(cell)] = static_cast<int>(i);
    const Rect rect = Bounds(cells);
    LotCar car;
    car.record = static_cast<int>(i);
    car.acrossLot = data.angle % 180 != 0;
    car.firstCell = rect.first;
    car.extent = rect.extent;
    // The remainder of a negative angle is negative in C++, so a turn is added first: -90 becomes
    // 270, and 450 becomes 90.
    const int yaw = ((data.angle % 360) + 360) % 360;
    car.forwardSign = (yaw == 0 || yaw == 90) ? 1 : -1;
    car.kindSize = size;
    // AnchorAt adds this offset back and PlaceOfAnchor takes it away, so anchors stay right
    // wherever the car stands.
    car.anchorOffset = data.position - rect.first;
    car.angle = data.angle;
    model.cars_.push_back(car);
    // Only the coordinate along the car's axis goes into the state; the other stays in firstCell,
    // since a car never changes lanes.
    model.start_.push_back(static_cast<std::uint8_t>(car.acrossLot ? rect.first.x : rect.first.y));
  }
  if (model.cars_.size() > static_cast<std::size_t>(kMaxCars))
    errors.push_back("the lot holds more than " + std::to_string(kMaxCars) + " cars");
  // Compared with the count on entry, so messages the caller already had in the list do not fail
  // this level.
  if (errors.size() != errors_before) return std::nullopt;
  return model;
}

// Fills the grid with -1 for free, -2 for a still obstacle, -3 for a moving one and otherwise the
// car's index. Every cell is rewritten, so a grid may be reused between states.
void LotModel::Occupancy(const LotState& state, std::vector<std::int16_t>& grid) const {
  grid.resize(blocked_.size());
  for (std::size_t i = 0; i < blocked_.size(); ++i)
    grid[i] = blocked_[i] == kMoving ? -3 : (blocked_[i] == kStill ? -2 : -1);
  for (std::size_t c = 0; c < cars_.size(); ++c) {
    if (state[c] == kGone) continue;
    const LotCar& car = cars_[c];
    const Vec2Int first =
        car.acrossLot ? Vec2Int{state[c], car.firstCell.y} : Vec2Int{car.firstCell.x, state[c]};
    for (int y = 0; y < car.extent.y; ++y) {
      for (int x = 0; x < car.extent.x; ++x)
        grid[Index(first + Vec2Int{x, y})] = static_cast<std::int16_t>(c);
    }
  }
}

// The step must run along one axis; negative y leads to row 0, the top.
bool LotModel::HasRoad(Vec2Int step) const {
  if (step.y < 0) return (roads_ & kTopRoad) != 0;
  if (step.y > 0) return (roads_ & kBottomRoad) != 0;
  if (step.x > 0) return (roads_ & kRightRoad) != 0;
  return (roads_ & kLeftRoad) != 0;
}

// Walks the car forward a cell at a time without changing the grid or the state. `place` is
// written only when the car moves or leaves. A car of length 2 at column 1, swiped right with
// another car at column 5, finds columns 3 and 4 clear and stops at place 3.
MoveOutcome LotModel::Slide(const std::vector<std::int16_t>& grid, const LotState& state,
                            LotMove move, std::uint8_t& place) const {
  const LotCar& car = cars_[static_cast<std::size_t>(move.car)];
  const int at = state[static_cast<std::size_t>(move.car)];
  if (at == kGone) return MoveOutcome::kBlocked;
  const Vec2Int step = GridStep(car, move.sense);
  // One component of the step is zero, so the sum is the sign of the other.
  const bool positive = step.x + step.y > 0;
  // The line of cells just ahead of the car's leading edge, as far as the car can go.
  const int length = car.Length();
  const int limit = car.acrossLot ? width_ : height_;
  const int lanes = car.acrossLot ? car.extent.y : car.extent.x;
  const int lane0 = car.acrossLot ? car.firstCell.y : car.firstCell.x;
  int travelled = 0;
  for (;;) {
    // The leading edge starts past the car's own cells, so the car never meets itself in the grid.
    const int lead = positive ? at + length + travelled : at - 1 - travelled;
    if (lead < 0 || lead >= limit) {
      // A car already against an edge with a road still leaves, though it has travelled no cell.
      if (HasRoad(step)) {
        place = kGone;
        return MoveOutcome::kLeft;
      }
      break;
    }
    bool clear = true;
    for (int lane = lane0; lane < lane0 + lanes && clear; ++lane) {
      const Vec2Int cell = car.acrossLot ? Vec2Int{lead, lane} : Vec2Int{lane, lead};
      const std::int16_t what = grid[Index(cell)];
      // Up to a barrier that may be open or closed: not a move the player can count on.
      if (what == -3) return MoveOutcome::kBlocked;
      // Anything else taken ends the lane scan, so a moving obstacle in a later lane at the same
      // distance is not looked at.
      clear = what == -1;
    }
    if (!clear) break;
    ++travelled;
  }
  if (travelled == 0) return MoveOutcome::kBlocked;
  place = static_cast<std::uint8_t>(positive ? at + travelled : at - travelled);
  return MoveOutcome::kMoved;
}

// A blocked swipe leaves the state as it was. A car that leaves is stored as kGone, which
// Occupancy skips, so its cells are free for the next swipe.
MoveOutcome LotModel::Apply(LotState& state, LotMove move) const {
  if (move.car < 0 || move.car >= CarCount()) return MoveOutcome::kBlocked;
  std::vector<std::int16_t> grid;
  Occupancy(state, grid);
  std::uint8_t place = 0;
  const MoveOutcome outcome = Slide(grid, state, move, place);
  if (outcome != MoveOutcome::kBlocked) state[static_cast<std::size_t>(move.car)] = place;
  return outcome;
}

// The stretch the car could ever cover on the lot, from its place in the level outward to the
// first obstacle or the edge. Other cars are ignored because they may leave. A car of length 2 at
// column 2 of a lot 6 wide, with an obstacle at column 5, gets columns 0 to 4.
std::vector<Vec2Int> LotModel::LaneCells(int car) const {
  const LotCar& c = cars_[static_cast<std::size_t>(car)];
  const int limit = c.acrossLot ? width_ : height_;
  const int lanes = c.acrossLot ? c.extent.y : c.extent.x;
  const int lane0 = c.acrossLot ? c.firstCell.y : c.firstCell.x;
  const int at = c.acrossLot ? c.firstCell.x : c.firstCell.y;
  const auto cell = [&](int along, int lane) {
    return c.acrossLot ? Vec2Int{along, lane} : Vec2Int{lane, along};
  };
  const auto open = [&](int along) {
    // The car moves as a block, so one closed lane closes the whole step.
    for (int lane = lane0; lane < lane0 + lanes; ++lane) {
      if (blocked_[Index(cell(along, lane))] != 0) return false;
    }
    return true;
  };
  int low = at;
  while (low > 0 && open(low - 1)) --low;
  int high = at + c.Length() - 1;
  while (high + 1 < limit && open(high + 1)) ++high;
  std::vector<Vec2Int> cells;
  for (int along = low; along <= high; ++along) {
    for (int lane = lane0; lane < lane0 + lanes; ++lane) cells.push_back(cell(along, lane));
  }
  return cells;
}

std::vector<Vec2Int> LotModel::CellsAt(int car, std::uint8_t place) const {
  std::vector<Vec2Int> cells;
  if (place == kGone) return cells;
  const LotCar& c = cars_[static_cast<std::size_t>(car)];
  const Vec2Int first = c.acrossLot ? Vec2Int{place, c.firstCell.y} : Vec2Int{c.firstCell.x, place};
  for (int y = 0; y < c.extent.y; ++y) {
    for (int x = 0; x < c.extent.x; ++x) cells.push_back(first + Vec2Int{x, y});
  }
  return cells;
}

// The place must be one on the lot: kGone is not handled apart here, as it is in CellsAt.
Vec2Int LotModel::AnchorAt(int car, std::uint8_t place) const {
  const LotCar& c = cars_[static_cast<std::size_t>(car)];
  // The record's anchor keeps its place relative to the footprint.
  const Vec2Int first = c.acrossLot ? Vec2Int{place, c.firstCell.y} : Vec2Int{c.firstCell.x, place};
  return first + c.anchorOffset;
}

// The reverse of AnchorAt. Gives none when the anchor would put the car in another lane or partly
// off the lot: a car of length 2 on 6 cells has places 0 to 4. Obstacles and other cars are not
// looked at.
std::optional<std::uint8_t> LotModel::PlaceOfAnchor(int car, Vec2Int anchor) const {
  const LotCar& c = cars_[static_cast<std::size_t>(car)];
  const Vec2Int first = anchor - c.anchorOffset;
  if (c.acrossLot ? first.y != c.firstCell.y : first.x != c.firstCell.x) return std::nullopt;
  const int place = c.acrossLot ? first.x : first.y;
  const int limit = (c.acrossLot ? width_ : height_) - c.Length();
  if (place < 0 || place > limit) return std::nullopt;
  return static_cast<std::uint8_t>(place);
}

int LotModel::CarsLeft(const LotState& state) {
  return static_cast<int>(
      std::count_if(state.begin(), state.end(), [](std::uint8_t place) { return place != kGone; }));
}

// Here y is the world's, positive toward row 0, so the sense is used as it is, unlike in GridStep.
Vec2Int LotModel::WorldDirection(LotMove move) const {
  const LotCar& car = cars_[static_cast<std::size_t>(move.car)];
  return car.acrossLot ? Vec2Int{move.sense, 0} : Vec2Int{0, move.sense};
}

const char* LotModel::SwipeName(LotMove move) const {
  const Vec2Int direction = WorldDirection(move);
  if (direction.x > 0) return "right";
  if (direction.x < 0) return "left";
  return direction.y > 0 ? "up" : "down";
}

}  // namespace unpark
