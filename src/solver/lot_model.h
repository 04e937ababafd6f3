#pragma once

// The lot as the solver sees it: a grid of cells, cars that slide along their own axis,
// and cells that never let a car through.
//
// The rules it models are the game's:
//   - A move is one car driving forward or backward along its axis. It drives until the
//     next cells ahead hold a car or an obstacle, and then stands on the cells just before
//     them.
//   - A car whose front reaches the lot's edge leaves, when that edge has a road. Without a
//     road the kerb stops it, and it stands on the edge cells.
//   - Only one car moves at a time: a move ends with every car parked or gone.
//
// Moving obstacles: a barrier that opens and closes is treated as closed on every cell it
// can ever close, at every moment, and a swipe that would drive a car up to such a cell is
// not a move at all: in the game the car stops there or drives through, as the barrier
// happens to stand, so the outcome is not the player's to choose. Every move the model
// offers does the same in the game whatever the barriers do, a level the solver wins is
// won in the game along the solver's line, and a solution that relies on a barrier, open
// or closed, is never offered: the solver's lot is the strictest lot the game can show.
//
// Cells are (column, row) as in the level data, row 0 at the top. A car's place is one
// number: the lowest column (cars across the lot) or the lowest row (cars up and down the
// lot) it covers; the other coordinate never changes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace unpark {

struct Level;
struct ObstacleData;

// A car of the model: the rectangle of cells it covers and the axis it drives along.
struct LotCar {
  int record = 0;              // index in the level's car list
  bool acrossLot = false;      // drives along the columns (world x) rather than the rows
  Vec2Int firstCell{0, 0};     // the covered cell with the lowest column and row
  Vec2Int extent{1, 1};        // columns by rows covered
  int forwardSign = 1;         // +1 when the car's nose points toward world +x or +z
  Vec2Int kindSize{1, 1};      // the kind's footprint (across, along)
  Vec2Int anchorOffset{0, 0};  // the record's anchor cell, from `firstCell`
  int angle = 0;               // the record's angle

  int Length() const { return acrossLot ? extent.x : extent.y; }
};

// One swipe: a car and the world sense it drives in along its axis: +1 toward world +x
// (screen right) or +z (screen up), −1 toward −x or −z.
struct LotMove {
  int car = 0;  // index in the model's car list, which is the level's car list
  int sense = 1;

  friend bool operator==(const LotMove&, const LotMove&) = default;
};

// Where every car stands: its place along its axis, or `kGone` once it has left.
using LotState = std::vector<std::uint8_t>;

enum class MoveOutcome { kBlocked, kMoved, kLeft };

// The edges a car may leave by. The game's lot has a road on every edge.
enum RoadEdge : unsigned { kTopRoad = 1u, kRightRoad = 2u, kBottomRoad = 4u, kLeftRoad = 8u };
inline constexpr unsigned kAllRoads = kTopRoad | kRightRoad | kBottomRoad | kLeftRoad;

// The cells an obstacle can close, given its record and the level's height; by default its
// footprint. Moving obstacles add the cells their moving part can reach.
using ObstacleReach = std::function<std::vector<Vec2Int>(const ObstacleData&, int level_height)>;
// Whether an obstacle opens and closes while the level runs; by default none does.
using ObstacleMoves = std::function<bool(const ObstacleData&)>;

class LotModel {
 public:
  static constexpr std::uint8_t kGone = 0xff;
  // The game's own limits: lots up to 100 cells a side with up to 200 cars.
  static constexpr int kMaxSide = 100;
  static constexpr int kMaxCars = 200;

  // The model of a level, or none with the reasons in `errors` (a record without a kind,
  // an angle that is not a quarter turn, a footprint off the grid or on an occupied cell,
  // more cars than the game takes).
  static std::optional<LotModel> FromLevel(const Level& level, std::vector<std::string>& errors,
                                           const ObstacleReach& reach = {},
                                           unsigned roads = kAllRoads,
                                           const ObstacleMoves& moves = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<LotCar>& Cars() const { return cars_; }
  int CarCount() const { return static_cast<int>(cars_.size()); }
  const LotState& Start() const { return start_; }
  bool Blocked(Vec2Int cell) const { return blocked_[Index(cell)] != 0; }
  // Whether the cell is closed only while a moving obstacle stands on it.
  bool MayOpen(Vec2Int cell) const { return blocked_[Index(cell)] == kMoving; }
  unsigned Roads() const { return roads_; }

  // Each cell's car index, −1 for a free cell, −2 for a still obstacle and −3 for a cell a
  // moving obstacle can close; row-major.
  void Occupancy(const LotState& state, std::vector<std::int16_t>& grid) const;
  // What `move` does from `state`, on the occupancy `grid` of that state; `place` gets the
  // new place (kGone when the car leaves). A swipe that runs up to a moving obstacle is
  // kBlocked, as one that cannot move the car.
  MoveOutcome Slide(const std::vector<std::int16_t>& grid, const LotState& state, LotMove move,
                    std::uint8_t& place) const;
  // Plays `move` on `state`: what it did, with `state` changed accordingly.
  MoveOutcome Apply(LotState& state, LotMove move) const;

  // Every cell the car can ever cover: its lanes along its axis, as far as the lot's edges
  // or the obstacles on them, which no car passes.
  std::vector<Vec2Int> LaneCells(int car) const;
  // The cells car `car` covers at `place`.
  std::vector<Vec2Int> CellsAt(int car, std::uint8_t place) const;
  // The anchor cell of the car's record when it stands at `place`: what the game reports.
  Vec2Int AnchorAt(int car, std::uint8_t place) const;
  // The place a car covers when its record's anchor is at `anchor`, or none off the axis.
  std::optional<std::uint8_t> PlaceOfAnchor(int car, Vec2Int anchor) const;

  static int CarsLeft(const LotState& state);
  // The world direction (dx, dz) of a move, and the screen swipe name that sends it:
  // "up", "down", "left" or "right".
  Vec2Int WorldDirection(LotMove move) const;
  const char* SwipeName(LotMove move) const;

 private:
  int Index(Vec2Int cell) const { return cell.y * width_ + cell.x; }
  bool Inside(Vec2Int cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < width_ && cell.y < height_;
  }
  bool HasRoad(Vec2Int step) const;

  static constexpr std::uint8_t kStill = 1;
  static constexpr std::uint8_t kMoving = 2;

  int width_ = 0;
  int height_ = 0;
  unsigned roads_ = kAllRoads;
  std::vector<std::uint8_t> blocked_;  // 0 free, kStill or kMoving
  std::vector<LotCar> cars_;
  LotState start_;
};

}  // namespace unpark
