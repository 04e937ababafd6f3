#pragma once

// A clock that only goes forward, whatever the wall clock does: for lifetimes measured in
// hours, such as a loaded advert's. A scene service; tests put in one they move by hand.

#include <chrono>

namespace unpark {

class Scene;

class MonotonicClock {
 public:
  using Duration = std::chrono::steady_clock::duration;

  virtual ~MonotonicClock() = default;
  // Time since some fixed point of this run.
  virtual Duration Now() const = 0;

  // The scene's clock, or the system's steady clock when it has none.
  static const MonotonicClock& Of(const Scene& scene);
};

}  // namespace unpark
