#pragma once

// The engine's random source, shared by the whole game. A run started with a seed
// (`--seed N`, or a test) draws the same numbers every time.

#include <cstdint>

#include "platform/random/random_source.h"

namespace unpark {

class Random {
 public:
  static RandomSource& Source();
  static void SetSeed(std::uint32_t seed);

  static int Range(int min_inclusive, int max_exclusive) {
    return Source().Range(min_inclusive, max_exclusive);
  }
  static float Range(float min_inclusive, float max_inclusive) {
    return Source().Range(min_inclusive, max_inclusive);
  }
  static float value() { return Source().Value01(); }
};

}  // namespace unpark
