#pragma once

// Picks the swipes that win a level. It plays a shortest win: the lot solver's line from
// what stood on the lot when it planned, kept swipe after swipe while the lot stands as the
// line says, and planned again from what stands there only when it does not.
// Cars that are leaving are not on the solver's lot, but a swipe whose way crosses one
// waits until it has gone. When the solver has no line (the lot is not one it can model),
// it falls back to the cars whose way off the lot is free.

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "game/script.h"
#include "game/script_host.h"
#include "level/level_database.h"
#include "solver/lot_model.h"

namespace unpark {

struct AutoplayMove {
  int index = 0;           // the live car index
  Vec2Int worldDirection;  // (dx, dz): the world axis the car will drive along
  ScreenDirection swipe = ScreenDirection::kUp;  // the screen swipe that sends it there

  friend bool operator==(const AutoplayMove&, const AutoplayMove&) = default;
};

class AutoplayPlanner {
 public:
  // The next swipe of a shortest win first, then the free moves as fallbacks. Empty while
  // the next swipe must wait for a leaving car. `moving_cells` are the cells moving barriers
  // can close: the line never runs a car up to one, so it plays the same whatever the
  // barriers do, and no free move crosses one.
  std::vector<AutoplayMove> Moves(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                                  const std::vector<Vec2Int>& blocked_cells,
                                  const std::vector<Vec2Int>& moving_cells = {});
  // The first swipe of a shortest win from the lot as it stands, its leaving cars left out,
  // with the search stopped after `max_states` stored positions.
  struct Best {
    std::optional<AutoplayMove> move;
    bool unwinnable = false;  // every position swipes can reach was searched: none wins
    int swipes = -1;          // the length of that win, -1 without one
  };
  Best BestMove(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                const std::vector<Vec2Int>& blocked_cells, const std::vector<Vec2Int>& moving_cells,
                std::size_t max_states);
  // Whether the lot stands as the last swipe given by `Moves` should leave it: every car
  // still on the lot on its cell and at rest, the car that drives off leaving.
  bool Settled(const std::vector<PlannerCar>& cars) const;
  // How many times it has asked the solver for a line.
  int Solves() const { return solves_; }
  // The fewest swipes that win the lot as it stands; none when the solver finds no line.
  std::optional<int> ShortestWin(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                                 const std::vector<Vec2Int>& blocked_cells,
                                 const std::vector<Vec2Int>& moving_cells);

  // Every move that lets a car drive straight off the lot, cars in index order, each car's
  // forward sense before its backward one. Finishing and non-interactable cars are never
  // moved; a finishing car still blocks the cells it may cover wherever it now stands.
  static std::vector<AutoplayMove> FreeMoves(Vec2Int level_size,
                                             const std::vector<PlannerCar>& cars,
                                             const std::vector<Vec2Int>& blocked_cells);

  // The world axis a car at yaw `angle` faces: (1, 0) for +x, (0, 1) for +z and so on.
  static Vec2Int ForwardAxis(int angle);

  // Screen right and up drive a car toward world +x and +z.
  static ScreenDirection SwipeFor(Vec2Int world_direction);

 private:
  // The lot's cars are those not leaving, in their live order.
  std::optional<LotModel> Model(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                                const std::vector<Vec2Int>& blocked_cells,
                                const std::vector<Vec2Int>& moving_cells);
  // Cells of each car still in the lot, by live index, as text: a lot's fingerprint.
  static std::string Fingerprint(const std::vector<PlannerCar>& cars);
  // The fingerprint of the cars of `model` standing as in `state`.
  static std::string Fingerprint(const LotModel& model, const LotState& state);
  // A new line from the lot as it stands; false when the solver has none.
  bool Replan(Vec2Int level_size, const std::vector<PlannerCar>& cars,
              const std::vector<Vec2Int>& blocked_cells, const std::vector<Vec2Int>& moving_cells);
  std::optional<AutoplayMove> PlannedMove(Vec2Int level_size, const std::vector<PlannerCar>& cars,
                                          const std::vector<Vec2Int>& blocked_cells,
                                          const std::vector<Vec2Int>& moving_cells);

  LevelDatabase kinds_;  // the footprints the lot's records point at
  std::vector<LotMove> plan_;
  std::size_t next_ = 0;  // the plan's next swipe
  LotModel planModel_;
  LotState planState_;                   // where the plan has the lot before its next swipe
  std::string planPrint_;                // the fingerprint of that
  std::optional<LotMove> handedOut_;     // the planned swipe handed out last
  std::optional<std::string> expected_;  // the fingerprint after it
  int solves_ = 0;
};

}  // namespace unpark
