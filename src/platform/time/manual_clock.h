#pragma once

// A monotonic clock that stands still until moved, for tests that jump hours.

#include "platform/time/monotonic_clock.h"

namespace unpark {

class ManualClock final : public MonotonicClock {
 public:
  Duration Now() const override { return now_; }
  void Advance(Duration by) { now_ += by; }

 private:
  Duration now_{};
};

}  // namespace unpark
