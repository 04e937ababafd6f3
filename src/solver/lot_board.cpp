/*
 * Lays a lot model out as lines of bits. The constructor writes each obstacle cell twice, in its
 * row's line and in its column's, and works out which lines each car drives along and which it
 * crosses. Place then puts the cars of a state on top; the obstacles stay as built, so one board
 * serves state after state.
 */
#include "solver/lot_board.h"

#include <algorithm>

namespace unpark {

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
    car.crossingBits = LaneBits::Span(car.lane0, car.lanes);
    cars_.push_back(car);
  }
}

void LotBoard::Place(const std::uint8_t* state) {
  // Toggle flips bits, so a car left over at the same place would be taken off instead of put on.
  Clear();
  for (std::size_t c = 0; c < cars_.size(); ++c) {
    if (state[c] != LotModel::kGone) Toggle(static_cast<int>(c), state[c]);
  }
}

}  // namespace unpark
