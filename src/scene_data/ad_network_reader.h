#pragma once

// Reads how the simulated ad network behaves from a file of the assets,
// "ads/ad_network.json" unless the run names another:
//
//   { "format": 1,
//     "adUnitIds": { "banner": "sim-banner-0001", "interstitial": "...", "rewarded": "...",
//                    "appOpen1": "...", "appOpen2": "...", "appOpen3": "..." },
//     "fillRate": 1.0, "loadLatency": 0.5, "adDuration": 5.0,
//     "callbacksOnWorkerThread": true, "seed": 1,
//     "failures": { "banner": { "load": false, "show": false }, "interstitial": { ... },
//                   "rewarded": { ... }, "appOpen": { ... } },
//     "faults": { "showFailure": 0.15, "late": 0.2, "lateSeconds": 6, "twice": 0.15 } }
//
// Every member is required but "faults" (no faults when it is left out). Rates are 0 to 1,
// the load latency 0 to 60 s, the advert's duration 0 to 120 s, the seed 0 to 4294967295.
// Each problem goes to `errors` with its JSON path, and the default stands in for it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "platform/ads/ad_network_settings.h"

namespace unpark {

inline constexpr std::string_view kAdNetworkFile = "ads/ad_network.json";

class AdNetworkReader {
 public:
  static AdNetworkSettings Read(const std::filesystem::path& assets_dir, std::string_view file,
                                std::vector<AssetProblem>& errors);
  // The same from the file's text.
  static AdNetworkSettings Parse(std::string_view text, std::string_view file,
                                 std::vector<AssetProblem>& errors);
};

}  // namespace unpark
