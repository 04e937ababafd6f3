// The analytics a headless run of the game writes to its data directory.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/analytics_file/analytics_file_log.h"
#include "platform/prefs/data_directory.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "support/game_process.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each test runs the game as a process with a script and then reads the log it left behind. What a
// launch should find is written to its preferences file beforehand, and runs within one test share
// the same data directory.
class AnalyticsRunnerTest : public ::testing::Test {
 protected:
  int Run(const std::string& script) { return game_.Run(script); }

  // The saved level a launch starts at.
  void SaveLevel(int level) {
    // Written and flushed before the game starts, since the process reads the level from this file
    // and not from the test's memory.
    SqlitePreferenceStore store(DataDirectory::PrefsFile(game_.data()));
    store.SetString("settings_current_level_id", std::to_string(level));
    store.SetString("settings_actual_level_id", std::to_string(level));
    store.Flush();
  }

  // Every line of the analytics log, without its time.
  std::vector<Json> Lines() {
    std::vector<Json> lines;
    std::ifstream in(game_.data() / AnalyticsFileLog::kFileName);
    // One JSON object per line. A file that does not exist gives no lines and so an empty list,
    // while a malformed line makes parse throw and fails the test.
    for (std::string line; std::getline(in, line);) {
      Json parsed = Json::parse(line);
      EXPECT_TRUE(parsed.contains("time")) << line;
      // The time differs from run to run; without it, whole objects can be compared for equality.
      parsed.erase("time");
      lines.push_back(parsed);
    }
    return lines;
  }

  static Json Event(const char* name, const char* level) {
    return {{"client", "event"}, {"name", name}, {"parameters", {{"TQ_Current_Level", level}}}};
  }
  // Values such as 1.0 and 4.0 are exact in binary, so they still compare equal after going
  // through the text of the file.
  static Json Design(const char* name, float value) {
    return {{"client", "design"}, {"name", name}, {"value", value}};
  }
  static int CountOf(const std::vector<Json>& lines, const Json& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  test_support::GameProcess game_;
};

TEST_F(AnalyticsRunnerTest, TheFirstLaunchSaysSoAndTheSecondDoesNot) {
  ASSERT_EQ(Run("frames 2\n"), 0);
  // The empty object is spelled out because plain braces would make a JSON null, which is not
  // equal to it.
  const Json login{{"client", "event"}, {"name", "login"}, {"parameters", Json::object()}};
  EXPECT_EQ(Lines(), (std::vector<Json>{Design("GameStart", 1.0f), Design("TQ_Level_Start", 0.0f),
                                        login, Event("TQ_LevelStart_V1", "0")}))
      << "level events wait for the client's check, the design events do not";

  ASSERT_EQ(Run("frames 2\n"), 0);
  const std::vector<Json> both = Lines();
  EXPECT_EQ(CountOf(both, Design("GameStart", 1.0f)), 1);
  // The second run appends to the same file, so the counts cover both launches: GameStart stays at
  // 1 while login and the level start reach 2.
  EXPECT_EQ(CountOf(both, Event("TQ_LevelStart_V1", "0")), 2);
  EXPECT_EQ(CountOf(both, login), 2);
}

TEST_F(AnalyticsRunnerTest, WinningLevelFourReportsFourThoughTheSavedLevelMovesOn) {
  SaveLevel(4);
  ASSERT_EQ(Run("press play\nautoplay\nwait 4\nexpect FINISH\n"), 0);
  const std::vector<Json> lines = Lines();
  EXPECT_EQ(CountOf(lines, Event("TQ_LevelStart_V1", "4")), 1);
  EXPECT_EQ(CountOf(lines, Event("TQ_LevelCleared_V1", "4")), 1);
  EXPECT_EQ(CountOf(lines, Design("TQ_Level_Complete", 4.0f)), 1);
  // The win saves level 5, so an event that read the saved level too late would report 5 instead
  // of the level played.
  EXPECT_EQ(CountOf(lines, Event("TQ_LevelCleared_V1", "5")), 0);
}

TEST_F(AnalyticsRunnerTest, WithCollectionOffNothingIsWritten) {
  {
    // The inner block closes the store before the game opens the same file.
    SqlitePreferenceStore store(DataDirectory::PrefsFile(game_.data()));
    store.SetInt("analytics_collection", 0);
    store.Flush();
  }
  // The same script as in the test above, which does write events, so an empty log here is due to
  // the setting.
  ASSERT_EQ(Run("press play\nautoplay\nwait 4\nexpect FINISH\n"), 0);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace unpark
