#pragma once

// Finds the fewest swipes that empty a lot, by A* over the lot's states.
//
// The estimate of the swipes still needed is the cars left, plus one when the cars that can
// leave one after another without any other move (each leaving only frees the way for the
// rest) do not include them all: then at least one swipe must shuffle a car. It never
// overestimates and never drops by more than one a swipe, so the first solution found is a
// shortest one. A state whose cars can all leave that way is finished at once.
//
// The contract on the size of the search: a state in which some car can leave has one
// successor only, that car leaving (the first such car in list order). Leaving never
// costs a swipe it could save:
//   - exits commute: taking a car off the lot never stops another car's exit, so every car
//     that could leave before still can, and the cars leaving in turn are the same;
//   - a car that can leave is needed on the lot only as a stopper, parking a sliding car
//     short of where it would stop without it; using it so costs that car a swipe of its
//     own before it leaves, and no shortest line has been found that gains it back.
// That second point is checked, not proved: the tests compare the rule with a plain
// breadth-first search on thousands of random lots and states along their lines, and
// `leaveFirst = false` gives the unreduced search. Without the rule the search would walk
// every subset of the free cars that might have left, 2^n states for n free cars; with it,
// only states where no car can leave branch. States are kept once each, as packed bytes in
// one arena with an open-addressed hash table; among equal estimates the deepest state goes
// first; the search stops at `maxStates`.

#include <cstddef>
#include <vector>

#include "solver/lot_model.h"

namespace unpark {

struct SolveOptions {
  std::size_t maxStates = 4'000'000;  // states stored before the search gives up
  // Any win rather than the shortest: the states nearest the goal by the estimate go
  // first. Much faster, for asking whether a lot can still be won.
  bool anySolution = false;
  // Let a car that can leave go at once, and search only where none can (see above).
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
