#include "solver/lot_solver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

namespace unpark {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::uint64_t HashBytes(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ size;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    h = Mix(h ^ word) + 0x9e3779b97f4a7c15ULL;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, data + i, size - i);
  return Mix(h ^ tail ^ static_cast<std::uint64_t>(size - i) << 56);
}

// Every state seen, stored once: the bytes in one arena, found again through an
// open-addressed table of indexes.
class StateTable {
 public:
  explicit StateTable(std::size_t width) : width_(width) { slots_.assign(1u << 12, 0); }

  std::size_t size() const { return hashes_.size(); }
  const std::uint8_t* At(std::uint32_t index) const { return &arena_[index * width_]; }

  // The state's index, and whether it was added just now.
  std::pair<std::uint32_t, bool> Insert(const LotState& state) {
    const std::uint64_t hash = HashBytes(state.data(), width_);
    std::size_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] != 0) {
      const std::uint32_t index = slots_[slot] - 1;
      if (hashes_[index] == hash && std::memcmp(At(index), state.data(), width_) == 0)
        return {index, false};
      slot = (slot + 1) & (slots_.size() - 1);
    }
    const auto index = static_cast<std::uint32_t>(hashes_.size());
    arena_.insert(arena_.end(), state.begin(), state.end());
    hashes_.push_back(hash);
    slots_[slot] = index + 1;
    if (hashes_.size() * 2 > slots_.size()) Grow();
    return {index, true};
  }

 private:
  void Grow() {
    std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
    for (std::uint32_t index = 0; index < hashes_.size(); ++index) {
      std::size_t slot = hashes_[index] & (slots.size() - 1);
      while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
      slots[slot] = index + 1;
    }
    slots_ = std::move(slots);
  }

  std::size_t width_;
  std::vector<std::uint8_t> arena_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> slots_;
};

struct Node {
  std::uint32_t parent = 0;
  std::uint16_t g = 0;
  std::uint16_t h = 0;
  std::int16_t car = -1;
  std::int8_t sense = 0;
  bool closed = false;
  bool clears = false;  // every car left can leave in turn: h is exact
};

// Open states by f = g + h; within one f the last pushed (the deepest) comes first.
class OpenList {
 public:
  void Push(std::size_t f, std::uint32_t index) {
    if (f >= buckets_.size()) buckets_.resize(f + 1);
    buckets_[f].push_back(index);
    lowest_ = std::min(lowest_, f);
  }
  bool Pop(std::uint32_t& index) {
    while (lowest_ < buckets_.size() && buckets_[lowest_].empty()) ++lowest_;
    if (lowest_ >= buckets_.size()) return false;
    index = buckets_[lowest_].back();
    buckets_[lowest_].pop_back();
    return true;
  }

 private:
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::size_t lowest_ = 0;
};

class Search {
 public:
  Search(const LotModel& model, const SolveOptions& options)
      : model_(model), options_(options), table_(model.Start().size()) {
    if (options.leaveFirst) FindCrossings();
  }

  SolveResult Run(const LotState& start) {
    const auto began = Clock::now();
    SolveResult result;
    Add(start, 0, {-1, 0}, Node{});
    std::uint32_t index = 0;
    while (open_.Pop(index)) {
      if (nodes_[index].closed) continue;
      nodes_[index].closed = true;
      ++result.statesExplored;
      LotState state(table_.At(index), table_.At(index) + model_.CarCount());
      if (nodes_[index].clears) {
        result.solved = true;
        result.moves = Path(index, state);
        break;
      }
      Expand(index, state);
      if (table_.size() > options_.maxStates) break;
    }
    result.unwinnable = !result.solved && table_.size() <= options_.maxStates;
    result.statesStored = table_.size();
    result.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return result;
  }

 private:
  void Add(const LotState& state, std::uint32_t parent, LotMove move, Node node) {
    const auto [index, added] = table_.Insert(state);
    const auto g = static_cast<std::uint16_t>(node.g);
    if (added) {
      LotState rest = state;
      const int leaving = static_cast<int>(LotSolver::LeaveInTurn(model_, rest).size());
      const int left = LotModel::CarsLeft(state);
      node.clears = leaving == left;
      node.h = static_cast<std::uint16_t>(left + (node.clears ? 0 : 1));
      node.parent = parent;
      node.car = static_cast<std::int16_t>(move.car);
      node.sense = static_cast<std::int8_t>(move.sense);
      nodes_.push_back(node);
    } else {
      Node& known = nodes_[index];
      if (known.closed || known.g <= g || options_.anySolution) return;
      known.g = g;
      known.parent = parent;
      known.car = static_cast<std::int16_t>(move.car);
      known.sense = static_cast<std::int8_t>(move.sense);
    }
    const std::size_t f = options_.anySolution
                              ? nodes_[index].h
                              : static_cast<std::size_t>(nodes_[index].g) + nodes_[index].h;
    open_.Push(f, index);
  }

  // Which cars' lanes share a cell: only those cars can ever stop, block or free one
  // another.
  void FindCrossings() {
    const int cars = model_.CarCount();
    std::vector<std::vector<int>> owners(
        static_cast<std::size_t>(model_.Width() * model_.Height()));
    for (int c = 0; c < cars; ++c) {
      for (const Vec2Int cell : model_.LaneCells(c))
        owners[static_cast<std::size_t>(cell.y * model_.Width() + cell.x)].push_back(c);
    }
    crossings_.assign(static_cast<std::size_t>(cars), {});
    for (const std::vector<int>& cell : owners) {
      for (const int a : cell) {
        for (const int b : cell) {
          if (a != b) crossings_[static_cast<std::size_t>(a)].push_back(b);
        }
      }
    }
    for (std::vector<int>& crossing : crossings_) {
      std::sort(crossing.begin(), crossing.end());
      crossing.erase(std::unique(crossing.begin(), crossing.end()), crossing.end());
    }
  }

  // A car that can leave and whose lanes no car left on the lot shares: nothing it does
  // touches another car, so it may as well go now.
  bool AloneAndLeaving(const LotState& state, LotMove& move) {
    for (int c = 0; c < model_.CarCount(); ++c) {
      if (state[static_cast<std::size_t>(c)] == LotModel::kGone) continue;
      const std::vector<int>& crossing = crossings_[static_cast<std::size_t>(c)];
      if (std::any_of(crossing.begin(), crossing.end(), [&](int other) {
            return state[static_cast<std::size_t>(other)] != LotModel::kGone;
          }))
        continue;
      for (const int sense : {1, -1}) {
        std::uint8_t place = 0;
        if (model_.Slide(grid_, state, {c, sense}, place) == MoveOutcome::kLeft) {
          move = {c, sense};
          return true;
        }
      }
    }
    return false;
  }

  void Expand(std::uint32_t index, const LotState& state) {
    model_.Occupancy(state, grid_);
    Node child;
    child.g = static_cast<std::uint16_t>(nodes_[index].g + 1);
    LotMove leaving;
    if (options_.leaveFirst && AloneAndLeaving(state, leaving)) {
      LotState next = state;
      next[static_cast<std::size_t>(leaving.car)] = LotModel::kGone;
      Add(next, index, leaving, child);
      return;
    }
    for (int c = 0; c < model_.CarCount(); ++c) {
      if (state[static_cast<std::size_t>(c)] == LotModel::kGone) continue;
      for (const int sense : {1, -1}) {
        std::uint8_t place = 0;
        if (model_.Slide(grid_, state, {c, sense}, place) == MoveOutcome::kBlocked) continue;
        LotState next = state;
        next[static_cast<std::size_t>(c)] = place;
        Add(next, index, {c, sense}, child);
      }
    }
  }

  std::vector<LotMove> Path(std::uint32_t index, LotState state) {
    std::vector<LotMove> moves;
    for (std::uint32_t at = index; nodes_[at].car >= 0; at = nodes_[at].parent)
      moves.push_back({nodes_[at].car, nodes_[at].sense});
    std::reverse(moves.begin(), moves.end());
    for (const LotMove move : LotSolver::LeaveInTurn(model_, state)) moves.push_back(move);
    return moves;
  }

  const LotModel& model_;
  const SolveOptions& options_;
  StateTable table_;
  std::vector<Node> nodes_;
  OpenList open_;
  std::vector<std::int16_t> grid_;
  std::vector<std::vector<int>> crossings_;  // per car, the cars whose lanes meet its own
};

}  // namespace

SolveResult LotSolver::Solve(const LotModel& model, const LotState& start,
                             const SolveOptions& options) {
  Search search(model, options);
  return search.Run(start);
}

std::vector<LotMove> LotSolver::Moves(const LotModel& model, const LotState& state) {
  std::vector<std::int16_t> grid;
  model.Occupancy(state, grid);
  std::vector<LotMove> moves;
  for (int c = 0; c < model.CarCount(); ++c) {
    for (const int sense : {1, -1}) {
      std::uint8_t place = 0;
      if (model.Slide(grid, state, {c, sense}, place) != MoveOutcome::kBlocked)
        moves.push_back({c, sense});
    }
  }
  return moves;
}

std::vector<LotMove> LotSolver::LeaveInTurn(const LotModel& model, LotState& state) {
  std::vector<std::int16_t> grid;
  model.Occupancy(state, grid);
  std::vector<LotMove> moves;
  for (bool freed = true; freed;) {
    freed = false;
    for (int c = 0; c < model.CarCount(); ++c) {
      if (state[static_cast<std::size_t>(c)] == LotModel::kGone) continue;
      for (const int sense : {1, -1}) {
        std::uint8_t place = 0;
        if (model.Slide(grid, state, {c, sense}, place) != MoveOutcome::kLeft) continue;
        for (const Vec2Int cell : model.CellsAt(c, state[static_cast<std::size_t>(c)]))
          grid[static_cast<std::size_t>(cell.y * model.Width() + cell.x)] = -1;
        state[static_cast<std::size_t>(c)] = LotModel::kGone;
        moves.push_back({c, sense});
        freed = true;
        break;
      }
    }
  }
  return moves;
}

}  // namespace unpark
