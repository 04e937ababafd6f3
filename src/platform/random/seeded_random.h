#pragma once

// A random source on std::mt19937. The draws are derived from the engine's raw output by
// the game's own arithmetic rather than by the standard distributions, whose results
// differ between standard libraries, so one seed gives one sequence everywhere.

#include <cstdint>
#include <random>
#include <string>

#include "platform/random/random_source.h"

namespace unpark {

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

  int Range(int min_inclusive, int max_exclusive) override;
  float Value01() override;
  float Range(float min_inclusive, float max_inclusive) override;

  // The engine's whole state as text, and back: a source restored from it draws what this
  // one would draw next. Restoring a text that is no such state changes nothing (false).
  std::string State() const;
  bool Restore(const std::string& state);

 private:
  std::mt19937 engine_;
};

}  // namespace unpark
