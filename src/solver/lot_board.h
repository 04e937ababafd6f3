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
  };

  int Stop(const Car& car, int at, bool up) const;

  int width_ = 0;
  std::vector<Car> cars_;
  // One line a row, then one a column.
  std::vector<LaneBits> obstacles_;
  std::vector<LaneBits> moving_;
  std::vector<LaneBits> taken_;  // by the cars
};

}  // namespace unpark
