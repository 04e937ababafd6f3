/*
 * Finds the scene's clock service, or falls back to a static clock whose reference stays valid
 * after the call.
 */
#include "platform/time/monotonic_clock.h"

#include "platform/scene/scene.h"
#include "platform/time/steady_clock.h"

namespace unpark {

const MonotonicClock& MonotonicClock::Of(const Scene& scene) {
  static const SteadyClock kSteady;
  const MonotonicClock* clock = scene.FindService<MonotonicClock>();
  return clock ? *clock : kSteady;
}

}  // namespace unpark
