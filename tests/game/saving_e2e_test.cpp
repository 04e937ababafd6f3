// Runs the built game's demo against saves it cannot write, the way a player's machine
// may have them, and reads what it tells the player.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/data_directory.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "support/game_process.h"
#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

class SavingEndToEndTest : public ::testing::Test {
 protected:
  fs::path Store() const { return DataDirectory::PrefsFile(dir_); }

  // The demo, both streams; a run that hangs is stopped and fails.
  test_support::RunResult RunDemo() const {
    return test_support::RunShellCommand("ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 timeout 120 '" +
                                         std::string(UNPARK_BINARY) + "' --headless --data-dir '" +
                                         dir_.string() + "' 2>&1");
  }

  static int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  test_support::GameProcess game_;
  const fs::path dir_ = game_.data();
};

TEST_F(SavingEndToEndTest, TheDemoSaysTheProgressIsSavedWhenItIs) {
  const test_support::RunResult run = RunDemo();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("levels won; the progress is saved."), std::string::npos) << run.output;
}

TEST_F(SavingEndToEndTest, ANamedPipeForTheStoreIsSaidOnceAndTheDemoSaysNothingIsSaved) {
  ASSERT_EQ(::mkfifo(Store().c_str(), 0600), 0);
  const test_support::RunResult run = RunDemo();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(CountOf(run.output, "[Prefs]"), 1) << run.output;
  EXPECT_NE(run.output.find("the progress is NOT saved."), std::string::npos) << run.output;
}

TEST_F(SavingEndToEndTest, AFullDiskIsSaidOnceAndKeepsTheLastSaveWhole) {
  ASSERT_EQ(RunDemo().exitCode, 0);
  // No file of the run may grow; the signal that would end it is ignored, as writes
  // failing with "file too large" stand in for a full disk.
  const test_support::RunResult run = test_support::RunShellCommand(
      "trap '' XFSZ; ulimit -f 0; ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 timeout 120 '" +
      std::string(UNPARK_BINARY) + "' --headless --data-dir '" + dir_.string() + "' 2>&1");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(CountOf(run.output, "[Prefs]"), 1) << run.output;
  EXPECT_EQ(CountOf(run.output, "The analytics log"), 1) << run.output;
  EXPECT_NE(run.output.find("the progress is NOT saved."), std::string::npos) << run.output;
  EXPECT_EQ(SqlitePreferenceStore(Store()).GetString("settings_current_level_id"), "5");
}

// The test's process is the copy of the game that came first.
TEST_F(SavingEndToEndTest, ASecondCopyOfTheGamePlaysWithoutSavingAndLosesNothingOfTheFirst) {
  auto first = std::make_unique<SqlitePreferenceStore>(Store());
  first->SetString("settings_current_level_id", "7");
  first->SetString("settings_actual_level_id", "7");
  first->SetString("settings_total_coins_count_id", "2900");
  first->Flush();

  const test_support::RunResult run = RunDemo();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(CountOf(run.output, "another copy of the game"), 1) << run.output;
  EXPECT_NE(run.output.find("Level 8: won"), std::string::npos) << "it plays on from the save";
  EXPECT_NE(run.output.find("the progress is NOT saved."), std::string::npos) << run.output;

  first->SetString("settings_total_coins_count_id", "2950");
  first.reset();
  const SqlitePreferenceStore reopened(Store());
  EXPECT_EQ(reopened.GetString("settings_current_level_id"), "7");
  EXPECT_EQ(reopened.GetString("settings_total_coins_count_id"), "2950");
}

}  // namespace
}  // namespace unpark
