// The simulated ad network's file, read as the game and the level tools read it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_data/ad_network_reader.h"

namespace unpark {
namespace {

// Checks how the reader turns the ad network's JSON text into settings and a list of problems,
// each holding the file, the path and a message. Both tests append members to one shared base
// text, so a case spells out only what differs from it.
constexpr const char* kFile = "ads/ad_network.json";

// The base leaves out "seed", so empty text gives a missing seed. Other text must start with a
// comma, since it follows the "failures" member and comes before the closing brace.
std::string Network(const std::string& more) {
  return R"({"format": 1,
    "adUnitIds": {"banner": "b", "interstitial": "i", "rewarded": "r",
                  "appOpen1": "o1", "appOpen2": "o2", "appOpen3": "o3"},
    "fillRate": 0.5, "loadLatency": 0.25, "adDuration": 3, "callbacksOnWorkerThread": false,
    "failures": {"banner": {"load": false, "show": false},
                 "interstitial": {"load": true, "show": false},
                 "rewarded": {"load": false, "show": true},
                 "appOpen": {"load": false, "show": false}})" +
         more + "}";
}

TEST(AdNetworkReaderTest, ReadsEverySettingAndNoFaultsWhereTheFileNamesNone) {
  std::vector<AssetProblem> errors;
  const AdNetworkSettings settings =
      AdNetworkReader::Parse(Network(R"(, "seed": 9)"), kFile, errors);
  EXPECT_EQ(errors, std::vector<AssetProblem>{});
  EXPECT_EQ(settings.unitIds._AppOpenAdUnitId_3, "o3");
  EXPECT_EQ(settings.fillRate, 0.5);
  EXPECT_FALSE(settings.callbacksOnWorkerThread);
  EXPECT_EQ(settings.seed, 9u);
  // Interstitial fails only on load and rewarded only on show, so swapping the two flags or the
  // two formats would fail here.
  EXPECT_TRUE(settings.failures.at(AdFormat::Interstitial).load);
  EXPECT_TRUE(settings.failures.at(AdFormat::Rewarded).show);
  EXPECT_EQ(settings.faults.late, 0.0);
}

// A misspelled member would otherwise leave the network as it was, with no word.
TEST(AdNetworkReaderTest, RefusesWhatItCannotUseWithItsPath) {
  const struct {
    const char* more;
    // Vector equality also compares order: for "lateSecond" the unknown field must come before the
    // missing "lateSeconds".
    std::vector<AssetProblem> problems;
  } cases[] = {
      {R"(, "seed": 9, "fillrate": 0.2)", {{kFile, "/fillrate", "unknown field"}}},
      {R"(, "seed": 9, "faults": {"showFailure": 0.1, "late": 0.2, "lateSecond": 6, "twice": 0})",
       {{kFile, "/faults/lateSecond", "unknown field"}, {kFile, "/faults/lateSeconds", "missing"}}},
      {R"(, "seed": 9, "faults": [])", {{kFile, "/faults", "expected an object, found an array"}}},
      {R"(, "seed": -1)", {{kFile, "/seed", "must be a number from 0 to 4294967295"}}},
      {"", {{kFile, "/seed", "missing"}}},
      {R"(, "seed": 9, "fillRate": 0.7)",
       {{kFile, "/fillRate", "the key \"fillRate\" is written twice in this object; keep one"}}},
  };
  for (const auto& c : cases) {
    // A fresh list for each case keeps one case's problems out of the next comparison.
    std::vector<AssetProblem> errors;
    AdNetworkReader::Parse(Network(c.more), kFile, errors);
    EXPECT_EQ(errors, c.problems) << c.more;
  }
}

}  // namespace
}  // namespace unpark
