#include "solver/lot_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "solver/lot_board.h"

namespace unpark {
namespace {

using Clock = std::chrono::steady_clock;

// Folds high bits into low ones, because a table slot is picked from the low bits alone. Each step
// can be undone, so two different inputs never give the same output.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// A state's hash is the xor of one word per car and place, so a move changes it by two
// words rather than by hashing every car again.
std::uint64_t PlaceHash(int car, std::uint8_t place) {
  return Mix((static_cast<std::uint64_t>(car) << 8 | place) + 0x9e3779b97f4a7c15ULL);
}

// A set of cars, one bit a car.
struct CarSet {
  std::array<std::uint64_t, (LotModel::kMaxCars + 63) / 64> words{};

  void Add(int car) { words[static_cast<std::size_t>(car) >> 6] |= std::uint64_t{1} << (car & 63); }
  void Remove(int car) {
    words[static_cast<std::size_t>(car) >> 6] &= ~(std::uint64_t{1} << (car & 63));
  }
  bool Has(int car) const {
    return (words[static_cast<std::size_t>(car) >> 6] >> (car & 63) & 1u) != 0;
  }
  bool Empty() const {
    return std::all_of(words.begin(), words.end(), [](std::uint64_t w) { return w == 0; });
  }
  bool Meets(const CarSet& other) const {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if ((words[i] & other.words[i]) != 0) return true;
    }
    return false;
  }
};

// Every state seen, stored once: the places in one arena, found again through an
// open-addressed table of indexes.
class StateTable {
 public:
  explicit StateTable(std::size_t width) : width_(width) { slots_.assign(1u << 12, 0); }

  std::size_t size() const { return hashes_.size(); }
  std::uint64_t Hash(std::uint32_t index) const { return hashes_[index]; }
  void CopyOut(std::uint32_t index, std::uint8_t* state) const {
    if (width_ != 0) std::memcpy(state, arena_.data() + index * width_, width_);
  }

  // The state's index, and whether it was added just now.
  std::pair<std::uint32_t, bool> Insert(const std::uint8_t* state, std::uint64_t hash) {
    const std::uint64_t tag = hash & ~kIndexBits;
    std::size_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] != 0) {
      const auto index = static_cast<std::uint32_t>((slots_[slot] & kIndexBits) - 1);
      if ((slots_[slot] & ~kIndexBits) == tag &&
          (width_ == 0 || std::memcmp(arena_.data() + index * width_, state, width_) == 0))
        return {index, false};
      slot = (slot + 1) & (slots_.size() - 1);
    }
    const auto index = static_cast<std::uint32_t>(hashes_.size());
    arena_.insert(arena_.end(), state, state + width_);
    hashes_.push_back(hash);
    slots_[slot] = tag | (index + 1u);
    if (hashes_.size() * 2 > slots_.size()) Grow();
    return {index, true};
  }

 private:
  // A slot holds the index plus one in its low half and the top of the hash above, so that
  // a probe rarely reads a state that is not the one looked for.
  static constexpr std::uint64_t kIndexBits = 0xffffffffULL;

  void Grow() {
    std::vector<std::uint64_t> slots(slots_.size() * 2, 0);
    for (std::uint32_t index = 0; index < hashes_.size(); ++index) {
      std::size_t slot = hashes_[index] & (slots.size() - 1);
      while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
      slots[slot] = (hashes_[index] & ~kIndexBits) | (index + 1u);
    }
    slots_ = std::move(slots);
  }

  std::size_t width_;
  std::vector<std::uint8_t> arena_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint64_t> slots_;
};

struct Node {
  std::uint32_t parent = 0;
  std::uint32_t stuck = 0;  // the cars that keep one another on the lot, in the search's list
  std::uint16_t g = 0;
  std::uint16_t h = 0;
  std::int16_t car = -1;
  std::int8_t sense = 0;
  bool closed = false;
  bool clears = false;        // every car left can leave in turn: h is exact
  bool shufflesLeft = false;  // closed, with the moves of its free cars still to add
  std::uint8_t shuffles = 0;  // the swipes that do not take a car off still needed, at least
  bool weighed = false;       // whether `shuffles` is as high as the search can tell
};

// Open states by f, and within one f by the estimate left: the deepest state goes first,
// and of those the last pushed.
class OpenList {
 public:
  void Push(std::size_t f, std::size_t h, std::uint32_t index) {
    if (f >= buckets_.size()) buckets_.resize(f + 1);
    std::vector<std::vector<std::uint32_t>>& bucket = buckets_[f];
    if (h >= bucket.size()) bucket.resize(h + 1);
    bucket[h].push_back(index);
    lowest_ = std::min(lowest_, f);
  }
  bool Pop(std::uint32_t& index) {
    for (; lowest_ < buckets_.size(); ++lowest_) {
      for (std::vector<std::uint32_t>& stack : buckets_[lowest_]) {
        if (stack.empty()) continue;
        index = stack.back();
        stack.pop_back();
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::vector<std::vector<std::uint32_t>>> buckets_;
  std::size_t lowest_ = 0;
};

// Whether the cars of a new state can leave in turn is mostly known from the state it
// came from. Each state that cannot be cleared that way keeps a set of stuck cars: cars
// that, once every other car has left, are kept on the lot by obstacles and one another
// alone. While none of them moves none of them can leave, whatever the other cars do, so
// a move of another car leads to a state with the same stuck cars, known at once; only a
// move of a stuck car is weighed, on the board of the state expanded, and gives the new
// state the cars that then cannot leave. The stuck cars with where they stand, a core, are
// kept once however many states share them: whether they leave in turn once one of them
// has moved, and whether one shuffle may free them, hangs on nothing else, so each is
// asked of a core once.
class Search {
 public:
  Search(const LotModel& model, const SolveOptions& options)
      : model_(model),
        options_(options),
        board_(model),
        core_(model),
        table_(static_cast<std::size_t>(model.CarCount())),
        cars_(model.CarCount()),
        owner_(static_cast<std::size_t>(model.Width() * model.Height()), -1),
        waitHead_(static_cast<std::size_t>(model.CarCount()), -1),
        cores_(static_cast<std::size_t>(model.CarCount())) {
    loaded_.fill(LotModel::kGone);
    FindCrossings();
    keeps_.assign(static_cast<std::size_t>(cars_), {});
    if (options.leaveFirst) FindFreeLeaves();
  }

  SolveResult Run(const LotState& start) {
    const auto began = Clock::now();
    SolveResult result;
    std::copy(start.begin(), start.end(), state_.begin());
    Load();
    std::uint64_t hash = 0;
    for (int c = 0; c < cars_; ++c) hash ^= PlaceHash(c, state_[static_cast<std::size_t>(c)]);
    const int left = LotModel::CarsLeft(start);
    const bool clears = LeaveInTurn() == left;
    Add(hash, 0, {-1, 0}, 0, left, clears, clears ? 0 : KeepStuck(), 1, false);
    std::uint32_t index = 0;
    while (open_.Pop(index)) {
      if (nodes_[index].closed) {
        // The second visit of a state: now the moves that cost a swipe more are due.
        if (!nodes_[index].shufflesLeft) continue;
        nodes_[index].shufflesLeft = false;
        table_.CopyOut(index, state_.data());
        Load();
        Shuffle(index);
        if (Full()) break;
        continue;
      }
      table_.CopyOut(index, state_.data());
      if (nodes_[index].clears) {
        ++result.statesExplored;
        result.solved = true;
        result.moves = Path(index, LotState(state_.begin(), state_.begin() + cars_));
        break;
      }
      Load();
      if (!nodes_[index].weighed) {
        // Estimated at one shuffle when it was added; asked now whether one can be enough.
        Node& node = nodes_[index];
        node.weighed = true;
        if (node.shuffles == 1 && !OneShuffleMayDo(node.stuck)) {
          node.shuffles = 2;
          ++node.h;
          open_.Push(F(node), node.h, index);
          continue;
        }
      }
      nodes_[index].closed = true;
      ++result.statesExplored;
      Expand(index);
      if (Full()) break;
    }
    result.unwinnable = !result.solved && !Full();
    result.statesStored = table_.size();
    result.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return result;
  }

 private:
  // The states met, stored or waiting to be: the moves put off count as the states they
  // lead to, so that the bound on the search's size weighs as it would with every state
  // stored at once.
  bool Full() const { return table_.size() + deferred_ > options_.maxStates; }

  std::size_t F(const Node& node) const {
    return options_.anySolution ? node.h : static_cast<std::size_t>(node.g) + node.h;
  }

  // `state_` holds the new state, with `left` cars on the lot; `clears` whether they can
  // all leave in turn, and when not `stuck` its stuck cars. Whether it is new.
  bool Add(std::uint64_t hash, std::uint32_t parent, LotMove move, int g, int left, bool clears,
           std::uint32_t stuck, int shuffles, bool weighed) {
    const auto [index, added] = table_.Insert(state_.data(), hash);
    if (added) {
      // Built where it is kept: a node put together aside and copied in stalls the store.
      Node& node = nodes_.emplace_back();
      node.stuck = stuck;
      node.g = static_cast<std::uint16_t>(g);
      node.shuffles = static_cast<std::uint8_t>(clears ? 0 : shuffles);
      node.h = static_cast<std::uint16_t>(left + node.shuffles);
      node.clears = clears;
      node.weighed = clears || weighed;
      node.parent = parent;
      node.car = static_cast<std::int16_t>(move.car);
      node.sense = static_cast<std::int8_t>(move.sense);
    } else {
      Node& known = nodes_[index];
      if (known.closed || known.g <= g || options_.anySolution) return false;
      known.g = static_cast<std::uint16_t>(g);
      known.parent = parent;
      known.car = static_cast<std::int16_t>(move.car);
      known.sense = static_cast<std::int8_t>(move.sense);
    }
    open_.Push(F(nodes_[index]), nodes_[index].h, index);
    return added;
  }

  // The cars of the loaded state that did not leave in the last count, as a core: its index.
  std::uint32_t KeepStuck() {
    CarSet stuck = onLot_;
    for (const int c : gone_) stuck.Remove(c);
    return CoreOf(stuck);
  }

  // The core of the cars `cars`, standing as in `state_`: its index, added when new.
  std::uint32_t CoreOf(const CarSet& cars) {
    std::array<std::uint8_t, LotModel::kMaxCars> key;
    std::uint64_t hash = 0;
    for (int c = 0; c < cars_; ++c) {
      const std::size_t i = static_cast<std::size_t>(c);
      key[i] = cars.Has(c) ? state_[i] : LotModel::kGone;
      if (cars.Has(c)) hash ^= PlaceHash(c, key[i]) ^ PlaceHash(c, LotModel::kGone);
    }
    return FindCore(key.data(), hash, cars);
  }

  std::uint32_t FindCore(const std::uint8_t* key, std::uint64_t hash, const CarSet& cars) {
    const auto [index, added] = cores_.Insert(key, hash);
    if (added) coreInfo_.push_back({cars});
    return index;
  }

  // `state_` onto `onLot_`, the board and the cells' owners. Those move only the cars
  // that stand elsewhere than in the state loaded before, which is mostly one.
  void Load() {
    // The cars that moved, found eight places at a time.
    std::array<std::uint8_t, LotModel::kMaxCars> moved;
    int count = 0;
    for (int first = 0; first < cars_; first += 8) {
      std::uint64_t was = 0;
      std::uint64_t now = 0;
      std::memcpy(&was, loaded_.data() + first, 8);
      std::memcpy(&now, state_.data() + first, 8);
      for (std::uint64_t diff = was ^ now; diff != 0;) {
        const int byte = std::countr_zero(diff) >> 3;
        diff &= ~(std::uint64_t{0xff} << (byte * 8));
        if (first + byte < cars_)
          moved[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(first + byte);
      }
    }
    // Every car off its old cells before any car onto its new ones, which may be the same.
    for (int k = 0; k < count; ++k) {
      const int c = moved[static_cast<std::size_t>(k)];
      Move(c, loaded_[static_cast<std::size_t>(c)], LotModel::kGone);
    }
    for (int k = 0; k < count; ++k) {
      const int c = moved[static_cast<std::size_t>(k)];
      const std::size_t i = static_cast<std::size_t>(c);
      Move(c, LotModel::kGone, state_[i]);
      loaded_[i] = state_[i];
      if (state_[i] == LotModel::kGone) {
        onLot_.Remove(c);
      } else {
        onLot_.Add(c);
      }
    }
  }

  // Car `car` from `from` to `to` on the board and in the cells' owners (either may be
  // kGone).
  void Move(int car, std::uint8_t from, std::uint8_t to) {
    if (from != LotModel::kGone) {
      board_.Toggle(car, from);
      Own(car, from, -1);
    }
    if (to != LotModel::kGone) {
      board_.Toggle(car, to);
      Own(car, to, static_cast<std::int16_t>(car));
    }
  }

  // Gives the car's cells at `place` to `owner`. With `saved`, an owner of −1 puts back
  // the owners the cells had before the last call with it, which it kept there.
  void Own(int car, int place, std::int16_t owner, std::vector<std::int16_t>* saved = nullptr) {
    const LotCar& c = model_.Cars()[static_cast<std::size_t>(car)];
    const Vec2Int first =
        c.acrossLot ? Vec2Int{place, c.firstCell.y} : Vec2Int{c.firstCell.x, place};
    const bool restore = saved != nullptr && owner < 0;
    if (saved != nullptr && !restore) saved->clear();
    std::size_t kept = 0;
    for (int y = first.y; y < first.y + c.extent.y; ++y) {
      for (int x = first.x; x < first.x + c.extent.x; ++x) {
        std::int16_t& cell = owner_[static_cast<std::size_t>(y * model_.Width() + x)];
        if (restore) {
          cell = (*saved)[kept++];
          continue;
        }
        if (saved != nullptr) saved->push_back(cell);
        cell = owner;
      }
    }
  }

  // Which cars' lanes share a cell: only those cars can ever stop, block or free one
  // another.
  void FindCrossings() {
    std::vector<std::vector<int>> owners(
        static_cast<std::size_t>(model_.Width() * model_.Height()));
    for (int c = 0; c < cars_; ++c) {
      for (const Vec2Int cell : model_.LaneCells(c))
        owners[static_cast<std::size_t>(cell.y * model_.Width() + cell.x)].push_back(c);
    }
    crossers_.assign(static_cast<std::size_t>(cars_), {});
    for (const std::vector<int>& cell : owners) {
      for (const int a : cell) {
        for (const int b : cell) {
          if (a != b) crossers_[static_cast<std::size_t>(a)].Add(b);
        }
      }
    }
  }

  // The sense each car leaves in when no car that shares its lanes is on the lot, 0 when
  // the obstacles alone keep it: that does not hang on any other car.
  void FindFreeLeaves() {
    LotBoard empty(model_);
    freeLeave_.assign(static_cast<std::size_t>(cars_), 0);
    const LotState& start = model_.Start();
    for (int c = 0; c < cars_; ++c) {
      for (const int sense : {1, -1}) {
        int place = 0;
        if (empty.Slide(c, start[static_cast<std::size_t>(c)], sense, place) ==
            MoveOutcome::kLeft) {
          freeLeave_[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(sense);
          break;
        }
      }
    }
  }

  // How many cars of the loaded state leave one after another, with no other kind of move;
  // `gone_` gets them. A car that cannot leave waits on the cars first in its way, and is
  // asked again only when one of those leaves. The board is left as it was.
  int LeaveInTurn() { return LeaveInTurn(board_, onLot_); }

  // The same on `board`, which holds the cars `present` of the loaded state.
  int LeaveInTurn(LotBoard& board, CarSet& present) {
    taken_.assign(board.Taken().begin(), board.Taken().end());
    std::fill(waitHead_.begin(), waitHead_.end(), -1);
    waitCar_.clear();
    waitNext_.clear();
    ask_.clear();
    for (int c = cars_ - 1; c >= 0; --c) {
      if (present.Has(c)) ask_.push_back(c);
    }
    gone_.clear();
    while (!ask_.empty()) {
      const int c = ask_.back();
      ask_.pop_back();
      if (!present.Has(c)) continue;
      const int at = state_[static_cast<std::size_t>(c)];
      const int ahead = board.Blocker(c, at, 1);
      const int behind = ahead == LotBoard::kLeaves ? ahead : board.Blocker(c, at, -1);
      if (ahead != LotBoard::kLeaves && behind != LotBoard::kLeaves) {
        for (const int cell : {ahead, behind}) {
          if (cell >= 0) Wait(owner_[static_cast<std::size_t>(cell)], c);
        }
        continue;
      }
      board.Toggle(c, at);
      gone_.push_back(c);
      present.Remove(c);
      for (int entry = waitHead_[static_cast<std::size_t>(c)]; entry >= 0;
           entry = waitNext_[static_cast<std::size_t>(entry)])
        ask_.push_back(waitCar_[static_cast<std::size_t>(entry)]);
    }
    board.Restore(taken_);
    for (const int c : gone_) present.Add(c);
    return static_cast<int>(gone_.size());
  }

  void Wait(int blocker, int car) {
    waitCar_.push_back(car);
    waitNext_.push_back(waitHead_[static_cast<std::size_t>(blocker)]);
    waitHead_[static_cast<std::size_t>(blocker)] = static_cast<int>(waitCar_.size()) - 1;
  }

  // A car that can leave and whose lanes no car left on the lot shares: nothing it does
  // touches another car, so it may as well go now.
  bool AloneAndLeaving(LotMove& move) const {
    for (int c = 0; c < cars_; ++c) {
      const std::int8_t sense = freeLeave_[static_cast<std::size_t>(c)];
      if (sense == 0 || !onLot_.Has(c) || crossers_[static_cast<std::size_t>(c)].Meets(onLot_))
        continue;
      move = {c, sense};
      return true;
    }
    return false;
  }

  // A move of a car that is not stuck leaves the same stuck cars, so the state it leads to
  // is estimated a swipe further from the goal than this one: its f is one more. Those
  // states are added only when the search reaches that f, when this state comes off the
  // open list a second time (`Shuffle`); most states are never reached that far, and the
  // children that would wait for them in vain are never stored.
  void Expand(std::uint32_t index) {
    const std::uint64_t hash = table_.Hash(index);
    const int g = nodes_[index].g + 1;
    const int left = nodes_[index].h - nodes_[index].shuffles;
    const std::uint32_t stuck_index = nodes_[index].stuck;
    LotMove leaving;
    if (options_.leaveFirst && AloneAndLeaving(leaving)) {
      Step(hash, index, leaving, LotModel::kGone, g, left - 1, stuck_index);
      return;
    }
    const CarSet stuck = coreInfo_[stuck_index].cars;
    // In a search for any win the estimate alone orders the states, and a free car's move
    // keeps it: nothing waits.
    const bool defer = !options_.anySolution;
    bool deferred = false;
    bool core_loaded = false;
    for (int c = 0; c < cars_; ++c) {
      const std::uint8_t at = state_[static_cast<std::size_t>(c)];
      if (at == LotModel::kGone) continue;
      for (const int sense : {1, -1}) {
        int place = 0;
        const MoveOutcome outcome = board_.Slide(c, at, sense, place);
        if (outcome == MoveOutcome::kBlocked) continue;
        if (outcome == MoveOutcome::kLeft) {
          Step(hash, index, {c, sense}, LotModel::kGone, g, left - 1, stuck_index);
        } else if (!stuck.Has(c)) {
          if (defer) {
            deferred = true;
            ++deferred_;
          } else {
            Step(hash, index, {c, sense}, static_cast<std::uint8_t>(place), g, left, stuck_index);
          }
        } else {
          if (!core_loaded) LoadCore(stuck_index);
          core_loaded = true;
          Weigh(hash, index, {c, sense}, static_cast<std::uint8_t>(place), g, left);
        }
      }
    }
    if (!deferred) return;
    nodes_[index].shufflesLeft = true;
    open_.Push(F(nodes_[index]) + 1, nodes_[index].h, index);
  }

  // The moves of the loaded state's free cars that stay on the lot.
  void Shuffle(std::uint32_t index) {
    const std::uint64_t hash = table_.Hash(index);
    const int g = nodes_[index].g + 1;
    const int left = nodes_[index].h - nodes_[index].shuffles;
    const std::uint32_t stuck_index = nodes_[index].stuck;
    const CarSet stuck = coreInfo_[stuck_index].cars;
    for (int c = 0; c < cars_; ++c) {
      const std::uint8_t at = state_[static_cast<std::size_t>(c)];
      if (at == LotModel::kGone || stuck.Has(c)) continue;
      for (const int sense : {1, -1}) {
        int place = 0;
        if (board_.Slide(c, at, sense, place) != MoveOutcome::kMoved) continue;
        --deferred_;
        Step(hash, index, {c, sense}, static_cast<std::uint8_t>(place), g, left, stuck_index);
      }
    }
  }

  // The core `core` of the loaded state, alone on the core board.
  void LoadCore(std::uint32_t core) {
    const CarSet& stuck = coreInfo_[core].cars;
    cores_.CopyOut(core, coreKey_.data());
    coreHash_ = cores_.Hash(core);
    core_.Clear();
    inCore_ = 0;
    for (int c = 0; c < cars_; ++c) {
      if (!stuck.Has(c)) continue;
      core_.Toggle(c, state_[static_cast<std::size_t>(c)]);
      ++inCore_;
    }
  }

  // Adds the state `move` leads to from the loaded one, car `move.car` now at `place`,
  // with the stuck cars `stuck`.
  void Step(std::uint64_t hash, std::uint32_t parent, LotMove move, std::uint8_t place, int g,
            int left, std::uint32_t stuck) {
    std::uint8_t& at = state_[static_cast<std::size_t>(move.car)];
    const std::uint8_t was = at;
    at = place;
    // The stuck cars stand where they stood: the shuffles they need are the parent's.
    const Node& from = nodes_[parent];
    Add(hash ^ PlaceHash(move.car, was) ^ PlaceHash(move.car, place), parent, move, g, left, false,
        stuck, from.shuffles, from.weighed);
    at = was;
  }

  // As `Step` for a move of a stuck car: whether the new state's cars can leave in turn is
  // counted on the board. The core board holds the parent's core.
  void Weigh(std::uint64_t hash, std::uint32_t parent, LotMove move, std::uint8_t place, int g,
             int left) {
    const std::size_t car = static_cast<std::size_t>(move.car);
    const std::uint8_t was = state_[car];
    const std::uint64_t next = hash ^ PlaceHash(move.car, was) ^ PlaceHash(move.car, place);
    const std::uint32_t parent_stuck = nodes_[parent].stuck;
    coreKey_[car] = place;
    const std::uint32_t moved =
        FindCore(coreKey_.data(), coreHash_ ^ PlaceHash(move.car, was) ^ PlaceHash(move.car, place),
                 coreInfo_[parent_stuck].cars);
    coreKey_[car] = was;
    state_[car] = place;
    if (coreInfo_[moved].after == kUnknown) {
      // Asking may add cores, and move the list.
      const std::uint32_t found = After(moved, move.car, was);
      coreInfo_[moved].after = found;
    }
    const std::uint32_t after = coreInfo_[moved].after;
    bool clears = false;
    std::uint32_t stuck = after;
    if (after == kClears) {
      // The stuck cars all go once this one has moved: only now is the whole lot counted.
      Move(move.car, was, place);
      clears = LeaveInTurn() == left;
      stuck = clears ? 0 : KeepStuck();
      Move(move.car, place, was);
    }
    Add(next, parent, move, g, left, clears, stuck, 1, false);
    state_[car] = was;
  }

  // The cars of core `moved` (the loaded core with `car` moved from `was` to where `state_`
  // has it) that cannot leave in turn when they stand alone: the core they form, itself when
  // none can leave, or kClears when they all can. Those left are kept by obstacles and one
  // another whatever the other cars do.
  std::uint32_t After(std::uint32_t moved, int car, std::uint8_t was) {
    const std::uint8_t place = state_[static_cast<std::size_t>(car)];
    const CarSet cars = coreInfo_[moved].cars;
    core_.Toggle(car, was);
    core_.Toggle(car, place);
    std::uint32_t after = moved;
    if (CoreMayLeave(car, cars)) {
      Move(car, was, place);
      CarSet core = cars;
      if (LeaveInTurn(core_, core) == inCore_) {
        after = kClears;
      } else {
        for (const int c : gone_) core.Remove(c);
        after = CoreOf(core);
      }
      Move(car, place, was);
    }
    core_.Toggle(car, place);
    core_.Toggle(car, was);
    return after;
  }

  // Whether any of the stuck cars `core`, alone on the core board, can leave now that `car`
  // of them has moved. None could before, and a car is freed only by a car that stood in its
  // way, so only the cars whose lanes cross its own need asking: `car` itself, moved along
  // the gap the others leave it, still meets the cars that kept it.
  bool CoreMayLeave(int car, const CarSet& core) const {
    const CarSet& crossers = crossers_[static_cast<std::size_t>(car)];
    for (std::size_t w = 0; w < core.words.size(); ++w) {
      for (std::uint64_t bits = core.words[w] & crossers.words[w]; bits != 0; bits &= bits - 1) {
        if (Leaves(core_, static_cast<int>(w * 64) + std::countr_zero(bits))) return true;
      }
    }
    return false;
  }

  // Whether one swipe of one of the stuck cars `stuck` of the loaded state can free them all.
  // Only a swipe of a stuck car can, and wherever the other cars let it stop, it stops
  // between where it stands and as far as the stuck cars and obstacles alone let it go;
  // when no such place lets the stuck cars leave in turn, the state needs two shuffles
  // more at least. That raises the estimate by no more than a swipe can, so the first
  // solution found stays a shortest one.
  bool OneShuffleMayDo(std::uint32_t stuck) {
    if (coreInfo_[stuck].oneShuffle < 0) {
      const bool may = OneShuffleMayDoNow(stuck);
      coreInfo_[stuck].oneShuffle = may ? 1 : 0;
    }
    return coreInfo_[stuck].oneShuffle != 0;
  }

  bool OneShuffleMayDoNow(std::uint32_t stuck) {
    const CarSet core = coreInfo_[stuck].cars;
    LoadCore(stuck);
    // A stuck car, wherever it goes, stays stuck while the others stand still; only a car
    // that stands first in the way of another can free that one by moving.
    std::fill(keeps_.begin(), keeps_.end(), CarSet{});
    for (int d = 0; d < cars_; ++d) {
      if (!core.Has(d)) continue;
      for (const int sense : {1, -1}) {
        const int cell = core_.Blocker(d, state_[static_cast<std::size_t>(d)], sense);
        if (cell >= 0)
          keeps_[static_cast<std::size_t>(owner_[static_cast<std::size_t>(cell)])].Add(d);
      }
    }
    for (int c = 0; c < cars_; ++c) {
      if (!core.Has(c) || keeps_[static_cast<std::size_t>(c)].Empty()) continue;
      const std::size_t car = static_cast<std::size_t>(c);
      const std::uint8_t at = state_[car];
      for (const int sense : {1, -1}) {
        const int last = core_.Reach(c, at, sense);
        const int step = last > at ? 1 : -1;
        for (int place = at; place != last;) {
          place += step;
          if (TryCorePlace(c, at, place, core)) return true;
        }
      }
    }
    return false;
  }

  // Whether the stuck cars `core` all leave in turn once `car` of them stands at `place`
  // rather than `at`.
  bool TryCorePlace(int car, std::uint8_t at, int place, const CarSet& core) {
    state_[static_cast<std::size_t>(car)] = static_cast<std::uint8_t>(place);
    core_.Toggle(car, at);
    core_.Toggle(car, place);
    bool frees = false;
    const CarSet& kept = keeps_[static_cast<std::size_t>(car)];
    for (std::size_t w = 0; w < kept.words.size() && !frees; ++w) {
      for (std::uint64_t bits = kept.words[w]; bits != 0 && !frees; bits &= bits - 1)
        frees = Leaves(core_, static_cast<int>(w * 64) + std::countr_zero(bits));
    }
    if (frees) {
      // Other cars may stand where it is tried: its cells are its own only for the count.
      Own(car, place, static_cast<std::int16_t>(car), &ownerSaved_);
      CarSet present = core;
      frees = LeaveInTurn(core_, present) == inCore_;
      Own(car, place, -1, &ownerSaved_);
    }
    core_.Toggle(car, place);
    core_.Toggle(car, at);
    state_[static_cast<std::size_t>(car)] = at;
    return frees;
  }

  bool Leaves(const LotBoard& board, int car) const {
    const int at = state_[static_cast<std::size_t>(car)];
    return board.Blocker(car, at, 1) == LotBoard::kLeaves ||
           board.Blocker(car, at, -1) == LotBoard::kLeaves;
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
  LotBoard board_;
  LotBoard core_;  // the stuck cars of the state expanded alone
  int inCore_ = 0;
  std::size_t deferred_ = 0;  // moves put off until their state's second visit
  StateTable table_;
  int cars_;
  std::vector<Node> nodes_;
  OpenList open_;
  std::array<std::uint8_t, LotModel::kMaxCars> state_{};   // the state being expanded
  CarSet onLot_;                                           // its cars still on the lot
  std::array<std::uint8_t, LotModel::kMaxCars> loaded_{};  // the state on the board
  std::vector<std::int16_t> owner_;  // each cell's car on the board, −1 for none
  std::vector<std::int16_t> ownerSaved_;
  std::vector<CarSet> keeps_;     // per stuck car, the stuck cars it stands first in the way of
  std::vector<CarSet> crossers_;  // per car, the cars whose lanes meet its own
  std::vector<std::int8_t> freeLeave_;
  // Scratch of the count of cars leaving in turn: the cars to ask, those gone, and for each
  // car the list of cars waiting on it.
  std::vector<int> ask_;
  std::vector<int> gone_;
  std::vector<int> waitHead_;
  std::vector<int> waitCar_;
  std::vector<int> waitNext_;
  std::vector<LaneBits> taken_;  // the board's cars before the count
  // Cores: cars that, once every other car has left, are kept on the lot by obstacles and
  // one another alone, each with where its cars stand (the others kGone), stored once. What
  // is asked of a core hangs on nothing else, so it is asked once.
  static constexpr std::uint32_t kUnknown = 0xffffffffu;
  static constexpr std::uint32_t kClears = 0xfffffffeu;
  struct CoreInfo {
    CarSet cars;
    std::uint32_t after = kUnknown;  // see `After`
    std::int8_t oneShuffle = -1;     // whether one shuffle may free it, −1 not asked yet
  };
  StateTable cores_;
  std::vector<CoreInfo> coreInfo_;
  std::array<std::uint8_t, LotModel::kMaxCars> coreKey_{};  // the core on the core board
  std::uint64_t coreHash_ = 0;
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
  LotBoard board(model);
  board.Place(state.data());
  std::vector<LotMove> moves;
  for (bool freed = true; freed;) {
    freed = false;
    for (int c = 0; c < model.CarCount(); ++c) {
      const std::uint8_t at = state[static_cast<std::size_t>(c)];
      if (at == LotModel::kGone) continue;
      for (const int sense : {1, -1}) {
        int place = 0;
        if (board.Slide(c, at, sense, place) != MoveOutcome::kLeft) continue;
        board.Toggle(c, at);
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
