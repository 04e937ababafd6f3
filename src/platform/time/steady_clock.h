#pragma once

// The system's steady clock.

#include "platform/time/monotonic_clock.h"

namespace unpark {

class SteadyClock final : public MonotonicClock {
 public:
  Duration Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

}  // namespace unpark
