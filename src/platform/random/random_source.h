#pragma once

// Where the game's random draws come from. The game takes the source as a parameter, so
// a test can hand it a seeded one and get the same draws every run.

namespace unpark {

class RandomSource {
 public:
  virtual ~RandomSource();

  // A whole number with min_inclusive ≤ n < max_exclusive; min_inclusive when the range
  // is empty.
  virtual int Range(int min_inclusive, int max_exclusive) = 0;
  // A number in [0, 1].
  virtual float Value01() = 0;
  // A number in [min_inclusive, max_inclusive]; min_inclusive when max is below min.
  virtual float Range(float min_inclusive, float max_inclusive) = 0;
};

}  // namespace unpark
