#pragma once

// How the simulated ad network behaves: the six ad unit identifiers, the chance that a
// load is filled, how long a load takes, how long an ad runs, failures to inject per
// format, the adapters it reports and whether its callbacks come on a worker thread (the
// default, as real SDKs do). The assets describe it in "ads/ad_network.json", read by
// scene_data/ad_network_reader.h.

#include <map>
#include <string>

#include "platform/ads/ad_types.h"

namespace unpark {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

struct AdFailures {
  bool load = false;  // every load of the format fails
  bool show = false;  // every show of the format fails to open
};

// Faults a flaky network shows now and then, each by chance (0 to 1). None by default.
struct AdFaults {
  double showFailure = 0.0;  // a show fails to open
  double late = 0.0;         // a load calls back late, by up to `lateSeconds` more
  double lateSeconds = 0.0;
  double twice = 0.0;  // a load, or a reward, is called back twice
};

struct AdNetworkSettings {
  static constexpr const char* kFile = "ads/ad_network.json";

  AdUnitIds unitIds;
  double fillRate = 1.0;     // 0 to 1
  double loadLatency = 0.5;  // seconds of real time
  double adDuration = 5.0;   // seconds of real time an ad runs before it can close
  bool callbacksOnWorkerThread = true;
  unsigned seed = 1;
  std::map<AdFormat, AdFailures> failures;
  AdFaults faults;  // "faults" in the file, which may leave it out
  std::map<std::string, AdapterState> adapters{{"SimulatedNetwork", AdapterState::Ready}};
  Reward reward{"coins", 1.0};
  AdValue paid{1500, "USD"};
};

}  // namespace unpark
