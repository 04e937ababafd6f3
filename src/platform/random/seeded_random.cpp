#include "platform/random/seeded_random.h"

#include <algorithm>
#include <sstream>

namespace unpark {

int SeededRandom::Range(int min_inclusive, int max_exclusive) {
  if (max_exclusive <= min_inclusive) return min_inclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) -
                                               static_cast<std::int64_t>(min_inclusive));
  // Draws from the top partial block of the engine's range are thrown away, so every
  // value in the span is equally likely.
  constexpr std::uint64_t kOutcomes = std::uint64_t{1} << 32;
  const std::uint64_t limit = kOutcomes - kOutcomes % span;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return static_cast<int>(static_cast<std::int64_t>(min_inclusive) +
                          static_cast<std::int64_t>(draw % span));
}

float SeededRandom::Value01() {
  return static_cast<float>(static_cast<double>(engine_()) / 4294967295.0);
}

float SeededRandom::Range(float min_inclusive, float max_inclusive) {
  if (max_inclusive <= min_inclusive) return min_inclusive;
  // Rounding may step a hair past the top; the range is closed, so it stays inside.
  return std::min(max_inclusive, min_inclusive + (max_inclusive - min_inclusive) * Value01());
}

// The standard fixes the engine's text form, so a state reads back on any library.
std::string SeededRandom::State() const {
  std::ostringstream out;
  out << engine_;
  return out.str();
}

bool SeededRandom::Restore(const std::string& state) {
  std::istringstream in(state);
  std::mt19937 engine;
  in >> engine;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  engine_ = engine;
  return true;
}

}  // namespace unpark
