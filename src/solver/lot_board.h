#pragma once

// The lot's occupancy as bits, for the search: each row is a line of bits over its
// columns, each column a line of bits over its rows, both for the obstacles (every cell
// any obstacle can close, and apart those a moving one can) and for the cars. A slide
// finds the first taken cell ahead of the car in each of its lanes with one scan of a
// word or two, rather than walking the cells.
//
// A line holds up to 128 cells, so the board takes lots up to 128 cells a side; the
// model takes the game's largest, 100 x 100.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "solver/lot_model.h"

namespace unpark {

// A line of up to 128 cells.
struct LaneBits {
  static constexpr int kCells = 128;
  std::uint64_t word[2] = {0, 0};

  // Cells `from` to `from + count − 1`.
  static LaneBits Span(int from, int count);
  bool Test(int cell) const { return (word[cell >> 6] >> (cell & 63) & 1u) != 0; }
  // The first set cell at or past `cell`, or kCells; the last set cell before `cell`, or −1.
  int FirstFrom(int cell) const;
  int LastBefore(int cell) const;

  LaneBits& operator^=(const LaneBits& other) {
    word[0] ^= other.word[0];
    word[1] ^= other.word[1];
    return *this;
  }
  friend LaneBits operator|(LaneBits a, const LaneBits& b) {
    a.word[0] |= b.word[0];
    a.word[1] |= b.word[1];
    return a;
  }
};

class LotBoard {
 public:
  explicit LotBoard(const LotModel& model);

  // Takes every car off.
  void Clear() { std::fill(taken_.begin(), taken_.end(), LaneBits{}); }
  // Takes every car off, then puts each car of `state` (one place a car) that is on the lot.
  void Place(const std::uint8_t* state);
  // Puts car `car` at `place` when it is not there, takes it off when it is.
  void Toggle(int car, int place);
  // The cells the cars take, to be put back as they were after cars are toggled.
  const std::vector<LaneBits>& Taken() const { return taken_; }
  void Restore(const std::vector<LaneBits>& taken) {
    std::copy(taken.begin(), taken.end(), taken_.begin());
  }
  // What swiping `car`, standing at `at`, in world sense `sense` does; `place` gets where
  // it stops. Reads as the model's slide.
  MoveOutcome Slide(int car, int at, int sense, int& place) const;

  // The farthest place a swipe of `car`, standing at `at`, in world sense `sense` can stop
  // it at on the lot, stopped by the cars and obstacles on the board or by the edge; every
  // place between `at` and it can be where the swipe ends once other cars stand in the way.
  // `at` itself when it cannot move that way.
  int Reach(int car, int at, int sense) const;

  static constexpr int kLeaves = -1;
  static constexpr int kNever = -2;
  // What keeps `car`, standing at `at`, from driving off the lot in world sense `sense`:
  // kLeaves when nothing does, kNever when an obstacle or an edge without a road does, else
  // a cell (row × width + column) of the first car in its way.
  int Blocker(int car, int at, int sense) const;

 private:
  struct Car {
    int lines = 0;     // the first of the lines it drives along: rows, then columns
    int crossing = 0;  // the first of the lines that cross them
    int length = 1;
    int lane0 = 0;  // the first row (across the lot) or column (up and down) it covers
    int lanes = 1;
    int limit = 1;         // cells along its axis
    int gridSign = 1;      // the grid step of sense +1: columns and rows count up or down
    bool roadUp = true;    // a road past the edge the places count up to
    bool roadDown = true;  // and past the edge they count down to
    bool across = true;
    LaneBits crossingBits;  // its lanes, on the lines that cross them
  };

  int Stop(const Car& car, int at, bool up) const;

  int width_ = 0;
  std::vector<Car> cars_;
  // One line a row, then one a column.
  std::vector<LaneBits> obstacles_;
  std::vector<LaneBits> moving_;
  std::vector<LaneBits> taken_;  // by the cars
};

// The board's moves are read for every state the search meets, so they are inlined.

// The lowest `count` bits of a word, `count` from 0 to 64.
inline std::uint64_t LowBits(int count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

inline LaneBits LaneBits::Span(int from, int count) {
  LaneBits bits;
  const int to = from + count;
  if (to <= 64) {
    bits.word[0] = LowBits(count) << from;
  } else if (from >= 64) {
    bits.word[1] = LowBits(count) << (from - 64);
  } else {
    bits.word[0] = ~LowBits(from);
    bits.word[1] = LowBits(to - 64);
  }
  return bits;
}

inline int LaneBits::FirstFrom(int cell) const {
  if (cell >= kCells) return kCells;
  if (cell < 64) {
    const std::uint64_t low = word[0] & ~LowBits(std::max(cell, 0));
    if (low != 0) return std::countr_zero(low);
    cell = 64;
  }
  const std::uint64_t high = word[1] & ~LowBits(cell - 64);
  return high != 0 ? 64 + std::countr_zero(high) : kCells;
}

inline int LaneBits::LastBefore(int cell) const {
  if (cell <= 0) return -1;
  if (cell > 64) {
    const std::uint64_t high = word[1] & LowBits(std::min(cell, kCells) - 64);
    if (high != 0) return 127 - std::countl_zero(high);
    cell = 64;
  }
  const std::uint64_t low = word[0] & LowBits(cell);
  return low != 0 ? 63 - std::countl_zero(low) : -1;
}

inline void LotBoard::Toggle(int car, int place) {
  const Car& c = cars_[static_cast<std::size_t>(car)];
  const LaneBits along = LaneBits::Span(place, c.length);
  const LaneBits& across = c.crossingBits;
  LaneBits* lanes = &taken_[static_cast<std::size_t>(c.lines)];
  LaneBits* crossing = &taken_[static_cast<std::size_t>(c.crossing + place)];
  for (int lane = 0; lane < c.lanes; ++lane) lanes[lane] ^= along;
  for (int cell = 0; cell < c.length; ++cell) crossing[cell] ^= across;
}

// The first cell ahead of the car that anything takes, over all its lanes: past the lot's
// edge (the limit or −1) when there is none.
inline int LotBoard::Stop(const Car& c, int at, bool up) const {
  const LaneBits* obstacles = &obstacles_[static_cast<std::size_t>(c.lines)];
  const LaneBits* taken = &taken_[static_cast<std::size_t>(c.lines)];
  int stop = up ? c.limit : -1;
  for (int lane = 0; lane < c.lanes; ++lane) {
    const LaneBits any = obstacles[lane] | taken[lane];
    stop = up ? std::min(stop, any.FirstFrom(at + c.length)) : std::max(stop, any.LastBefore(at));
  }
  return stop;
}

inline MoveOutcome LotBoard::Slide(int car, int at, int sense, int& place) const {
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

inline int LotBoard::Reach(int car, int at, int sense) const {
  const Car& c = cars_[static_cast<std::size_t>(car)];
  const bool up = sense * c.gridSign > 0;
  const int stop = Stop(c, at, up);
  if (up) return stop >= c.limit ? c.limit - c.length : stop - c.length;
  return stop < 0 ? 0 : stop + 1;
}

inline int LotBoard::Blocker(int car, int at, int sense) const {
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
