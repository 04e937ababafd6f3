#include "solver/lot_board.h"

#include <algorithm>
#include <bit>

namespace unpark {
namespace {

// The lowest `count` bits of a word, `count` from 0 to 64.
std::uint64_t Low(int count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

LaneBits LaneBits::Span(int from, int count) {
  LaneBits bits;
  const int to = from + count;
  bits.word[0] = Low(std::clamp(to, 0, 64)) & ~Low(std::clamp(from, 0, 64));
  bits.word[1] = Low(std::clamp(to - 64, 0, 64)) & ~Low(std::clamp(from - 64, 0, 64));
  return bits;
}

int LaneBits::FirstFrom(int cell) const {
  if (cell >= kCells) return kCells;
  if (cell < 64) {
    const std::uint64_t low = word[0] & ~Low(std::max(cell, 0));
    if (low != 0) return std::countr_zero(low);
    cell = 64;
  }
  const std::uint64_t high = word[1] & ~Low(cell - 64);
  return high != 0 ? 64 + std::countr_zero(high) : kCells;
}

int LaneBits::LastBefore(int cell) const {
  if (cell <= 0) return -1;
  if (cell > 64) {
    const std::uint64_t high = word[1] & Low(std::min(cell, kCells) - 64);
    if (high != 0) return 127 - std::countl_zero(high);
    cell = 64;
  }
  const std::uint64_t low = word[0] & Low(cell);
  return low != 0 ? 63 - std::countl_zero(low) : -1;
}

LotBoard::LotBoard(const LotModel& model) {
  const int width = model.Width();
  const int height = model.Height();
  width_ = width;
  const std::size_t lines = static_cast<std::size_t>(width + height);
  obstacles_.assign(lines, {});
  moving_.assign(lines, {});
  taken_.assign(lines, {});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!model.Blocked({x, y})) continue;
      const std::size_t row = static_cast<std::size_t>(y);
      const std::size_t column = static_cast<std::size_t>(height + x);
      obstacles_[row] ^= LaneBits::Span(x, 1);
      obstacles_[column] ^= LaneBits::Span(y, 1);
      if (!model.MayOpen({x, y})) continue;
      moving_[row] ^= LaneBits::Span(x, 1);
      moving_[column] ^= LaneBits::Span(y, 1);
    }
  }
  const unsigned roads = model.Roads();
  for (const LotCar& lot_car : model.Cars()) {
    Car car;
    car.lines = lot_car.acrossLot ? lot_car.firstCell.y : height + lot_car.firstCell.x;
    car.crossing = lot_car.acrossLot ? height : 0;
    car.length = lot_car.Length();
    car.lane0 = lot_car.acrossLot ? lot_car.firstCell.y : lot_car.firstCell.x;
    car.lanes = lot_car.acrossLot ? lot_car.extent.y : lot_car.extent.x;
    car.limit = lot_car.acrossLot ? width : height;
    // World +x is toward higher columns, world +z toward lower rows.
    car.gridSign = lot_car.acrossLot ? 1 : -1;
    car.roadUp = (roads & (lot_car.acrossLot ? kRightRoad : kBottomRoad)) != 0;
    car.roadDown = (roads & (lot_car.acrossLot ? kLeftRoad : kTopRoad)) != 0;
    car.across = lot_car.acrossLot;
    cars_.push_back(car);
  }
}

void LotBoard::Place(const std::uint8_t* state) {
  Clear();
  for (std::size_t c = 0; c < cars_.size(); ++c) {
    if (state[c] != LotModel::kGone) Toggle(static_cast<int>(c), state[c]);
  }
}

void LotBoard::Toggle(int car, int place) {
  const Car& c = cars_[static_cast<std::size_t>(car)];
  const LaneBits along = LaneBits::Span(place, c.length);
  const LaneBits across = LaneBits::Span(c.lane0, c.lanes);
  LaneBits* lanes = &taken_[static_cast<std::size_t>(c.lines)];
  LaneBits* crossing = &taken_[static_cast<std::size_t>(c.crossing + place)];
  for (int lane = 0; lane < c.lanes; ++lane) lanes[lane] ^= along;
  for (int cell = 0; cell < c.length; ++cell) crossing[cell] ^= across;
}

// The first cell ahead of the car that anything takes, over all its lanes: past the lot's
// edge (the limit or −1) when there is none.
int LotBoard::Stop(const Car& c, int at, bool up) const {
  const LaneBits* obstacles = &obstacles_[static_cast<std::size_t>(c.lines)];
  const LaneBits* taken = &taken_[static_cast<std::size_t>(c.lines)];
  int stop = up ? c.limit : -1;
  for (int lane = 0; lane < c.lanes; ++lane) {
    const LaneBits any = obstacles[lane] | taken[lane];
    stop = up ? std::min(stop, any.FirstFrom(at + c.length)) : std::max(stop, any.LastBefore(at));
  }
  return stop;
}

MoveOutcome LotBoard::Slide(int car, int at, int sense, int& place) const {
  const Car& c = cars_[static_cast<std::size_t>(car)];
  const bool up = sense * c.gridSign > 0;
  const int stop = Stop(c, at, up);
  if (up ? stop >= c.limit : stop < 0) {
    if (up ? c.roadUp : c.roadDown) return MoveOutcome::kLeft;
    place = up ? c.limit - c.length : 0;
  } else {
    // The first lane, in order, that is taken where the car stops says what stops it: up to
    // a barrier that may be open or closed is not a move the player can count on.
    for (int lane = 0; lane < c.lanes; ++lane) {
      const std::size_t line = static_cast<std::size_t>(c.lines + lane);
      if (!(obstacles_[line] | taken_[line]).Test(stop)) continue;
      if (moving_[line].Test(stop)) return MoveOutcome::kBlocked;
      break;
    }
    place = up ? stop - c.length : stop + 1;
  }
  return place == at ? MoveOutcome::kBlocked : MoveOutcome::kMoved;
}

int LotBoard::Blocker(int car, int at, int sense) const {
  const Car& c = cars_[static_cast<std::size_t>(car)];
  const bool up = sense * c.gridSign > 0;
  // Without a road ahead the car could not leave even once its way is clear.
  if (!(up ? c.roadUp : c.roadDown)) return kNever;
  const int stop = Stop(c, at, up);
  if (up ? stop >= c.limit : stop < 0) return kLeaves;
  int blocker = kNever;
  for (int lane = 0; lane < c.lanes; ++lane) {
    const std::size_t line = static_cast<std::size_t>(c.lines + lane);
    // An obstacle on the way stays there, whatever else leaves.
    if (obstacles_[line].Test(stop)) return kNever;
    if (blocker == kNever && taken_[line].Test(stop)) {
      const int across = c.lane0 + lane;
      blocker = c.across ? across * width_ + stop : stop * width_ + across;
    }
  }
  return blocker;
}

}  // namespace unpark
