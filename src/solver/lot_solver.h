#pragma once

// Finds the fewest swipes that empty a lot, by A* over the lot's states.
//
// The estimate of the swipes still needed is the cars left, plus one when the cars that can
// leave one after another without any other move (each leaving only frees the way for the
// rest) do not include them all: then at least one swipe must shuffle a car. Those left,
// the stuck cars, are kept by obstacles and one another alone; when no single swipe of one
// of them, wherever the other cars could stop it, lets them all leave in turn, the estimate
// counts two shuffles. A state is asked that when it first comes off the open list, and
// goes back on it when the answer raises its estimate. The estimate never overestimates
// and never drops by more than one a swipe, so the first solution found is a shortest one.
// A state whose cars can all leave that way is finished at once.
//
// The contract on the size of the search: a car that can leave, and whose lanes (every
// cell it can ever cover, up to the lot's edges or the obstacles in its way) share no cell
// with the lanes of any car still on the lot, leaves at once: the state where it can has that
// one successor. Such a car can neither stop, block nor free another car, whatever either
// of them does, so its one swipe off the lot can come first in some shortest line, and no
// optimum is lost. The rule is not widened to every car that can leave: a car on the lot
// can be the stopper that parks a sliding car short of a lane, or short of a moving
// barrier, and taking it off first can cost a swipe. `leaveFirst = false` gives the search
// without the rule.
//
// A state is one byte a car, its place, kept once in one arena and found again through an
// open-addressed hash table; the search never allocates for a state. Moves are read off a
// bit board of the lot (lot_board.h); among states of equal f the deepest goes first. A
// move that shuffles a car which is not stuck (see lot_solver.cpp) costs a swipe and leaves
// the estimate as it was, so the states such moves lead to are added only once the search
// has spent every state of lower f: most of them it never needs, and never stores. The
// search stops at `maxStates` stored.

#include <cstddef>
#include <vector>

#include "solver/lot_model.h"

namespace unpark {

struct SolveOptions {
  std::size_t maxStates = 4'000'000;  // states stored before the search gives up
  // Any win rather than the shortest: the states nearest the goal by the estimate go
  // first. Much faster, for asking whether a lot can still be won.
  bool anySolution = false;
  // Let a car that can leave and shares no lane with another go at once (see above).
  bool leaveFirst = true;
};

struct SolveResult {
  bool solved = false;
  bool unwinnable = false;  // every reachable state was searched: no swipes win
  std::vector<LotMove> moves;
  std::size_t statesExplored = 0;  // states taken from the open list
  std::size_t statesStored = 0;
  double seconds = 0.0;
};

class LotSolver {
 public:
  static SolveResult Solve(const LotModel& model, const LotState& start,
                           const SolveOptions& options = {});
  static SolveResult Solve(const LotModel& model, const SolveOptions& options = {}) {
    return Solve(model, model.Start(), options);
  }

  // Every move that changes the state, cars in order, the +x/+z sense first.
  static std::vector<LotMove> Moves(const LotModel& model, const LotState& state);
  // The cars that can leave, one after another, with no other kind of move, in the order
  // they go, each with the sense it leaves in; `state` is left with those cars gone.
  static std::vector<LotMove> LeaveInTurn(const LotModel& model, LotState& state);
};

}  // namespace unpark
