// The simulated ads of a headless run, as its debug log tells them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ads/ad_network_settings.h"
#include "support/game_process.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

// How many lines of `log` end with `text` (a line is its time, its level, then the text).
int Lines(const std::string& log, const std::string& text) {
  // The match is a suffix match, so a line counts whatever stands before `text`, and a longer line
  // that merely ends with it counts too.
  int count = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // The size check has to come first: the subtraction is unsigned and would wrap for a shorter
    // line, and `compare` throws when its start lies past the end.
    if (line.size() >= text.size() &&
        line.compare(line.size() - text.size(), text.size(), text) == 0) {
      ++count;
    }
  }
  return count;
}

// The script waits for the advert to open and then 6 seconds more, so the close and the load that
// follows it are also in the log.
TEST(AdsRunnerTest, AWinShowsTheInterstitialAndItsCloseLoadsTheNext) {
  test_support::GameProcess game;
  ASSERT_EQ(game.Run("press play\nautoplay\nwait 4\nexpect Showing interstitial ad.\nwait 6\n"), 0);
  const std::string log = game.Read("debug.log");
  EXPECT_EQ(Lines(log, "Adapter: SimulatedNetwork is initialized."), 1);
  EXPECT_EQ(Lines(log, "Interstitial ad full screen content opened."), 1);
  EXPECT_EQ(Lines(log, "Interstitial ad paid 1500 USD."), 1);
  EXPECT_EQ(Lines(log, "Interstitial ad full screen content closed."), 1);
  // One load comes from the start and one from the close, while the other lines belong to the
  // single advert that was shown.
  EXPECT_EQ(Lines(log, "Loading interstitial ad."), 2);
  EXPECT_EQ(Lines(log,
                  "Interstitial ad loaded with response : { ResponseId: sim-7, Adapter: "
                  "SimulatedNetwork }"),
            1);
}

// Levels 0 and 1 teach the game, and their tutorial hides the skip button: the skip is
// tried on level 2.
constexpr const char* kPastTheTutorials =
    "press play\nwait 2\nautoplay\nwait 10\npress next\nwait 2\nautoplay\nwait 10\n"
    "press next\nwait 3\n";

TEST(AdsRunnerTest, TheSkipButtonSkipsOnceTheRewardedAdHasBeenWatched) {
  test_support::GameProcess game;
  ASSERT_EQ(
      game.Run(std::string(kPastTheTutorials) + "press skip\nwait 1\nexpect Showing rewarded ad.\n"
                                                "wait 5\nexpect Skip_Level\nstate\n"),
      0);
  const std::string log = game.Read("debug.log");
  EXPECT_EQ(Lines(log, "Rewarded ad granted a reward: 1 coins"), 1);
  EXPECT_EQ(Lines(log, "Skip_Level"), 1);
}

TEST(AdsRunnerTest, WithNoFillNothingShowsAndNothingIsGranted) {
  test_support::GameProcess game;
  // The run gets its own copy of the assets inside the game's directory, so the edited
  // configuration never touches the shipped one.
  const fs::path assets = game.dir() / "assets";
  fs::copy(UNPARK_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
  nlohmann::json config;
  // The temporary stream closes at the end of this statement, before the same file is truncated
  // for writing below.
  std::ifstream(assets / AdNetworkSettings::kFile) >> config;
  config["fillRate"] = 0.0;
  std::ofstream(assets / AdNetworkSettings::kFile, std::ios::trunc) << config.dump(2);

  ASSERT_EQ(game.Run(std::string(kPastTheTutorials) +
                         "press skip\nautoplay\nwait 4\nexpect Interstitial ad is not ready yet.\n",
                     "--assets '" + assets.string() + "'"),
            0);
  const std::string log = game.Read("debug.log");
  EXPECT_EQ(Lines(log, "Rewarded ad is not ready yet."), 1);
  // The refused press must leave nothing behind: the win that follows in the script runs no skip
  // either.
  EXPECT_EQ(Lines(log, "Skip_Level"), 0);
  EXPECT_EQ(Lines(log, "Showing interstitial ad."), 0);
  // Only a lower bound is checked, so further failed loads do not break the test.
  EXPECT_GE(Lines(log,
                  "Rewarded ad failed to load an ad with error : Code: 3, Message: No "
                  "fill., Domain: ads"),
            1);
}

TEST(AdsRunnerTest, ABrokenAdsConfigurationStopsTheGameWithItsPlace) {
  test_support::GameProcess game;
  const fs::path assets = game.dir() / "assets";
  fs::copy(UNPARK_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
  std::ofstream(assets / AdNetworkSettings::kFile, std::ios::trunc)
      << R"({"format": 1, "fillRate": 2})";
  // Exit code 2, not 0, marks a run stopped by its configuration; the script's `state` command is
  // there only to give the run something to do.
  EXPECT_EQ(game.Run("state\n", "--assets '" + assets.string() + "'"), 2);
}

}  // namespace
}  // namespace unpark
