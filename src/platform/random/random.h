#pragma once

// The engine's random source, shared by the whole game. A run started with a seed
// (`--seed N`, or a test) draws the same numbers every time.

#include <cstdint>
#include <string>

#include "platform/random/random_source.h"

namespace unpark {

class Random {
 public:
  static RandomSource& Source();
  static void SetSeed(std::uint32_t seed);
  // Where the source stands, to be taken up again later (a replay starts from it).
  static std::string State();
  static bool Restore(const std::string& state);

  static int Range(int min_inclusive, int max_exclusive) {
    return Source().Range(min_inclusive, max_exclusive);
  }
  static float Range(float min_inclusive, float max_inclusive) {
    return Source().Range(min_inclusive, max_inclusive);
  }
  static float value() { return Source().Value01(); }
};

}  // namespace unpark
