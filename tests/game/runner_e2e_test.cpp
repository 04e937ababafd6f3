// Runs the built game executable headless on scripts, the way a developer or CI would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_assets.h"
#include "level/level_assets_loader.h"
#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

using test_support::RunResult;

// Fixture that gives each test its own temporary folder with an empty data directory, and runs the
// game as a separate process through the shell. All script runs of one test share that data
// directory, so a save left by one run is what the next one starts from; the tests rely on this to
// check that progress reached the disk. Nothing carries over from one test to another.
class RunnerEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter tells apart tests in one process, the process id tells apart test processes
    // running side by side, and the random number covers an id that is used again later.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("unpark_runner_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
            "_" + std::to_string(std::random_device{}()));
    // This makes dir_ as well, which the script files need, since opening an output stream does
    // not create folders.
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    // With an error code the removal reports a failure instead of throwing, so a failed cleanup
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Makes one shell word of a path with spaces. Nothing is escaped, so the text must not hold a
  // single quote itself.
  static std::string Quote(const std::string& text) { return "'" + text + "'"; }

  // `streams` says what the result's output holds: both streams by default.
  RunResult RunGame(const std::string& arguments, const std::string& streams = "2>&1") {
    // The null driver lets the game run on a machine without a sound device, and log level 0 keeps
    // the sound library's own messages out of the output that the tests compare. The redirections
    // come last and the shell applies them from left to right.
    const std::string command = "ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 " + Quote(UNPARK_BINARY) +
                                " " + arguments + " " + streams;
    return test_support::RunShellCommand(command);
  }

  RunResult RunScript(const std::string& script, const std::string& more = "",
                      const std::string& streams = "2>&1") {
    // A new number for each script keeps the runs of one test from overwriting each other's file.
    const fs::path file = dir_ / ("script" + std::to_string(scripts_++) + ".txt");
    // The unnamed stream is closed at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(file) << script;
    return RunGame("--headless --data-dir " + Quote((dir_ / "data").string()) + " --script " +
                       Quote(file.string()) + more,
                   streams);
  }

  // Returns the whole file as text. A file that does not exist reads as empty, so a search in a
  // log that was never written fails as an ordinary expectation.
  static std::string Read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  }

  // A debug-log line as the log files keep it: its time, its level, its text.
  static std::regex LogFileLine(const std::string& level, const std::string& text) {
    // Matches for example "[YYYY-MM-DD hh:mm:ss.mmm] [info] FINISH" as a full line. The leading
    // group accepts the start of the file or a line break, so the pattern is meant for
    // regex_search. Level and text go in unescaped: characters special to a regex act as such.
    return std::regex(R"((^|\n)\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[)" + level + R"(\] )" +
                      text + "\n");
  }

  // The game's state as a `state` command prints it.
  nlohmann::json State() {
    // This starts the game once more on the test's data directory, so the numbers come from what
    // was saved, plus whatever the start itself credits.
    const RunResult run = RunScript("state\n");
    // The checks here are non-fatal because the fatal ones can only be used in functions that
    // return nothing.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test. The six characters cut off below are "STATE " with its space.
      if (line.rfind("STATE ", 0) == 0)
        return nlohmann::json::parse(line.substr(6), nullptr, false);
    }
    ADD_FAILURE() << "no STATE line in:\n" << run.output;
    return {};
  }

  // Holds the script files, and in "data" the game's save and debug log.
  fs::path dir_;
  int scripts_ = 0;
};

TEST_F(RunnerEndToEndTest, AutoplayWinsTheFirstLevelAndTheWinIsSaved) {
  // A fresh data directory starts at level 0. The fallback of -1 is no valid level or coin count,
  // so a missing key cannot pass for a real value.
  const nlohmann::json before = State();
  ASSERT_EQ(before.value("level", -1), 0) << before.dump();
  const int coins = before.value("coins", -1);

  // The four seconds matter: the reward is credited 3.2 s after the win, so a shorter wait would
  // end the run before the coins are paid.
  const RunResult run = RunScript("press play\nautoplay\nwait 4\nexpect FINISH\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto assets = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(assets.ok());
  // A second process reads the state, which shows that the win was saved and not just held in
  // memory.
  const nlohmann::json after = State();
  EXPECT_EQ(after.value("level", -1), 1) << after.dump();
  // The reward is the one for the level number the win reaches.
  EXPECT_EQ(after.value("coins", -1), coins + assets.assets->levelsReward.Level_Reward.at(1))
      << after.dump();
}

TEST_F(RunnerEndToEndTest, WithoutAScriptTheGamePlaysFiveLevelsAndSavesThem) {
  const fs::path log = dir_ / "game.log";
  const RunResult run = RunGame("--headless --data-dir " + Quote((dir_ / "data").string()) +
                                " --log " + Quote(log.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The demo counts levels from 1 in what it prints. After "Level 5" is won the saved level is 5,
  // as the first level is stored as 0.
  for (int level = 1; level <= 5; ++level) {
    EXPECT_NE(run.output.find("Level " + std::to_string(level) + ": won with "), std::string::npos)
        << run.output;
  }
  EXPECT_NE(run.output.find("the progress is saved"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FINISH"), std::string::npos) << "the console shows no debug line";
  // The same debug line has to be in both the file named by --log and the data directory's own
  // log, while the console stays free of it.
  EXPECT_TRUE(std::regex_search(Read(log), LogFileLine("info", "FINISH")));
  EXPECT_TRUE(std::regex_search(Read(dir_ / "data" / "debug.log"), LogFileLine("info", "FINISH")));
  EXPECT_EQ(State().value("level", -1), 5);
}

TEST_F(RunnerEndToEndTest, DebugLinesGoToTheDataDirectoryAndToTheConsoleOnlyWhenVerbose) {
  const std::string script = "press play\nautoplay\nwait 4\nexpect FINISH\n";
  RunResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << "expect still sees every line: " << run.output;
  EXPECT_EQ(run.output.find("FINISH"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("autoplay: won"), std::string::npos) << run.output;
  // Read before the verbose runs below, so these lines must come from the run without the flag.
  const std::string log = Read(dir_ / "data" / "debug.log");
  EXPECT_TRUE(std::regex_search(log, LogFileLine("info", "FINISH"))) << log;
  EXPECT_TRUE(std::regex_search(log, LogFileLine("info", "Cash10"))) << log;

  run = RunScript(script, " --verbose");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The line breaks on both sides ask for a line of its own without the time and level that the
  // log files add.
  EXPECT_NE(run.output.find("\nFINISH\n"), std::string::npos) << run.output;
  // Dropping standard error leaves only standard output, which shows that the verbose lines go to
  // standard error.
  run = RunScript(script, " --verbose", "2>/dev/null");
  EXPECT_EQ(run.output.find("FINISH"), std::string::npos)
      << "debug lines stay off standard output: " << run.output;
}

TEST_F(RunnerEndToEndTest, PrintsItsVersion) {
  const RunResult run = RunGame("--version");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // regex_match covers the entire output, so any extra line on either stream fails the test.
  EXPECT_TRUE(std::regex_match(run.output, std::regex("unpark \\d+\\.\\d+\\.\\d+\n")))
      << run.output;
}

// Six runs share one save. The first four win nothing and stay on level 0. The two win screen runs
// each win a level and wait for its reward before the refused press, so the level goes 0, 1, 2 and
// the coins are the rewards at 1 and 2.
TEST_F(RunnerEndToEndTest, ReplayAndSkipCannotBePressedWhereTheFlowHidesThem) {
  const struct {
    const char* where;
    const char* script;
  } cases[] = {
      {"tutorial level bouncing in", "press play\nwait 0.3\npress %s\n"},
      {"start screen", "wait 2\npress %s\n"},
      {"win screen", "press play\nautoplay\nwait 4\npress %s\n"},
  };
  for (const auto& c : cases) {
    for (const char* button : {"replay", "skip"}) {
      char script[128];
      // The script is the format string and its %s takes the button's name; each one must hold
      // exactly one %s and fit the buffer once filled in.
      std::snprintf(script, sizeof script, c.script, button);
      const RunResult run = RunScript(script);
      // Status 1 means that the button exists but is not available at this moment; an unknown name
      // would end with 2.
      EXPECT_EQ(run.exitCode, 1) << c.where << " " << button << ":\n" << run.output;
      EXPECT_NE(run.output.find("button \"" + std::string(button) + "\" cannot be pressed now"),
                std::string::npos)
          << c.where << ":\n"
          << run.output;
    }
  }
  // Nothing pressed went through: one win, one level further, its reward paid once.
  const auto assets = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(assets.ok());
  const nlohmann::json after = State();
  EXPECT_EQ(after.value("level", -1), 2) << after.dump();
  const std::vector<int>& rewards = assets.assets->levelsReward.Level_Reward;
  EXPECT_EQ(after.value("coins", -1), rewards.at(1) + rewards.at(2)) << after.dump();
}

TEST_F(RunnerEndToEndTest, TheDeveloperPanelCanBeUsedOnlyWithTheDevFlag) {
  for (const char* button :
       {"dev_first_level", "dev_previous_level", "dev_next_level", "dev_hide"}) {
    // The names are known without the flag too, so the refusal is status 1 with "cannot be pressed
    // now" and not an unknown button.
    const RunResult hidden = RunScript("wait 2\npress " + std::string(button) + "\n");
    EXPECT_EQ(hidden.exitCode, 1) << button << ":\n" << hidden.output;
    EXPECT_NE(hidden.output.find("button \"" + std::string(button) + "\" cannot be pressed now"),
              std::string::npos)
        << hidden.output;
  }
  // With the flag the level jumps work, and the panel's own button puts it away for good.
  const RunResult dev =
      RunScript("wait 2\npress dev_first_level\nwait 2\nstate\npress dev_hide\n", " --dev");
  ASSERT_EQ(dev.exitCode, 0) << dev.output;
  const RunResult gone = RunScript("wait 2\npress dev_hide\npress dev_hide\n", " --dev");
  EXPECT_EQ(gone.exitCode, 1) << gone.output;
  EXPECT_NE(gone.output.find("line 3"), std::string::npos) << gone.output;
}

// On level 0 the panel's next-level jump only clears the field: the switched-off cars are
// not on the lot any more, so the state lists none and no swipe reaches them.
TEST_F(RunnerEndToEndTest, ACarTheDeveloperJumpClearedIsNoLongerOnTheLot) {
  const RunResult run = RunScript(
      "press play\nwait 1\npress dev_next_level\nwait 2\nstate\nswipe 0 left\n", " --dev");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("\"cars\":[]"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("line 6: no live car 0"), std::string::npos) << run.output;
}

// The run ends right after the win, before its reward is credited 3.2 s later: the next
// start pays it, and only that one.
TEST_F(RunnerEndToEndTest, ARunEndedBeforeTheRewardCreditPaysItAtTheNextStartOnce) {
  // Without a wait after autoplay the script is over before the credit is due.
  const RunResult run = RunScript("press play\nautoplay\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto assets = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(assets.ok());
  const int reward = assets.assets->levelsReward.Level_Reward.at(1);
  // The first start must show the reward already paid, and the second must show the same sum, so
  // the pending payment was cleared when it was made.
  for (int start = 0; start < 2; ++start) {
    const nlohmann::json after = State();
    EXPECT_EQ(after.value("level", -1), 1) << after.dump();
    EXPECT_EQ(after.value("coins", -1), reward) << "start " << start << ": " << after.dump();
  }
  // Played on, the next win pays its own reward on time, and nothing twice.
  ASSERT_EQ(RunScript("press play\nautoplay\nwait 4\n").exitCode, 0);
  EXPECT_EQ(State().value("coins", -1), reward + assets.assets->levelsReward.Level_Reward.at(2));
}

// Adjacent string literals are joined when compiled, so the argument must be a literal and not a
// variable.
#define SIXTEEN_TIMES(text) \
  text text text text text text text text text text text text text text text text
// Four times sixteen copies. With the 64 letters used below this gives 64 * 64 = 4096 bytes, and
// the "press x" before them takes the line to 4103, past the limit of 4096.
#define SIXTY_FOUR_TIMES(text) \
  SIXTEEN_TIMES(text) SIXTEEN_TIMES(text) SIXTEEN_TIMES(text) SIXTEEN_TIMES(text)

// A script that must fail, with the status and a fragment of the message expected. Status 1 stands
// for a script that ran but whose expectation was not met, 2 for one with a line that cannot be
// carried out.
struct FailingScript {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  const char* script;
  int exitCode;
  const char* message;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const FailingScript& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class RunnerScriptFailureTest : public RunnerEndToEndTest,
                                public ::testing::WithParamInterface<FailingScript> {};

TEST_P(RunnerScriptFailureTest, EndsWithItsStatusAndSaysWhy) {
  const RunResult run = RunScript(GetParam().script);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
  EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

// Comment lines count in the line numbers, as BadLine shows. For the waits, at 60 frames a second
// 35791394 s is 2147483640 frames, which still fits an int, while one second more is 2147483700
// and does not. 3e38 is itself a valid float, but multiplied by 60 it leaves the float range.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RunnerScriptFailureTest,
    ::testing::Values(
        FailingScript{"BadLine", "frames 1\n# fine\nwiat 3\n", 2, "line 3: unknown command"},
        FailingScript{"UnknownButton", "frames 1\npress nowhere\n", 2,
                      "line 2: unknown button \"nowhere\""},
        FailingScript{"FailedExpect", "frames 2\nexpect no such line ever\n", 1,
                      "line 2: expected a log line containing \"no such line ever\""},
        // Past the frames an int counts, a wait would wrap round to no frames at all.
        FailingScript{"WaitPastTheFrameCount", "frames 1\nwait 40000000\n", 2,
                      "line 2: wait: 40000000 seconds is more than 35791394"},
        FailingScript{"WaitNearTheFloatLimit", "wait 3e38\n", 2, "line 1: wait: 3e38 seconds"},
        FailingScript{"LongLine",
                      "frames 1\npress x" SIXTY_FOUR_TIMES(
                          "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl") "\n",
                      2, "line 2: the line is longer than 4096 bytes"}),
    [](const ::testing::TestParamInfo<FailingScript>& param_info) {
      return param_info.param.name;
    });

TEST_F(RunnerEndToEndTest, BrokenAssetsAndBadArgumentsEndWithStatusTwo) {
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets / "data");
  // The database is cut off in mid-object and the configuration file is not there at all. Both
  // must be named, so loading may not stop at the first problem.
  std::ofstream(assets / "data" / "level_database.json") << "{ \"format\": 1, ";
  RunResult run = RunScript("frames 1\n", " --assets " + Quote(assets.string()));
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("data/level_database.json"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("data/game_configurations.json"), std::string::npos) << run.output;

  run = RunGame("--headless --no-such-option");
  EXPECT_EQ(run.exitCode, 2) << run.output;
}

TEST_F(RunnerEndToEndTest, ScriptsAndPathsThatCannotBeRunEndWithStatusTwo) {
  const std::string data = " --data-dir " + Quote((dir_ / "data").string());
  struct Case {
    std::string arguments;
    std::string message;
  } const cases[] = {
      // An endless source is cut off, not read until memory runs out.
      {"--headless" + data + " --script /dev/zero", "is larger than 1 MiB"},
      {"--headless" + data + " --script " + Quote(dir_.string()), "is a folder"},
      {"--headless --data-dir '' --script -", "--data-dir: must not be empty"},
      {"--headless" + data + " --assets ''", "--assets: must not be empty"},
      {"--headless" + data + " --date 2027-13-02", "--date takes a day as YYYY-MM-DD"},
      {"--headless" + data + " --date tomorrow", "--date takes a day as YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    // With an empty standard input, a run that did read from it would meet the end at once and not
    // hang the test.
    const RunResult run = RunGame(c.arguments + " < /dev/null");
    EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

TEST_F(RunnerEndToEndTest, ACarFarOutsideItsLotEndsWithStatusTwoAndItsPath) {
  const fs::path assets = dir_ / "assets";
  // A full copy, so that the car changed below is the only thing wrong with the assets.
  fs::copy(UNPARK_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
  const fs::path database = assets / "data" / "level_database.json";
  nlohmann::json root = nlohmann::json::parse(Read(database));
  // The row is the largest int, so adding even one cell to it would overflow; the loader has to
  // refuse it by its position and name the cell unchanged. Angle 0 keeps the outcome independent
  // of how the shipped car is turned.
  root["levels"][0]["movableObjects"][0]["position"] = {0, 2147483647};
  root["levels"][0]["movableObjects"][0]["angle"] = 0;
  std::ofstream(database) << root.dump();
  const RunResult run = RunScript("frames 1\n", " --assets " + Quote(assets.string()));
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("data/level_database.json: /levels/0/movableObjects/0: covers cell "
                            "[0, 2147483647], outside the"),
            std::string::npos)
      << run.output;
}

TEST_F(RunnerEndToEndTest, ListsTheButtonsAScriptCanPress) {
  const RunResult run = RunGame("--list-buttons");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("play"), std::string::npos) << run.output;
}

// Without a data directory of its own the demo plays into a throwaway one, whether asked
// for headless or falling back for want of a display: the player's save stays as it was.
TEST_F(RunnerEndToEndTest, TheDemoLeavesThePlayersOwnSaveAlone) {
  // With XDG_DATA_HOME unset, the usual place for the save is .local/share under this HOME, which
  // is where the check at the end looks.
  const fs::path home = dir_ / "home";
  for (const char* how : {"--headless", ""}) {
    // The display variables are removed so that the run without --headless cannot open a window
    // and has to fall back. SDL_VIDEODRIVER goes too, as it could select a driver that needs no
    // display.
    const RunResult run = test_support::RunShellCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME HOME=" +
        Quote(home.string()) + " ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 " + Quote(UNPARK_BINARY) +
        " " + how + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << how << ": " << run.output;
    EXPECT_NE(run.output.find("Level 1: won with "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("your own saved progress is untouched"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(home / ".local" / "share" / "unpark")) << how;
  }
}

// Standard error is for what went wrong; a run where nothing did leaves it empty, although
// the debug log keeps its error-level start-up line.
TEST_F(RunnerEndToEndTest, ANormalStartWritesNothingToStandardError) {
  // The order matters: standard error is first sent to where standard output goes, then standard
  // output is dropped, so only standard error is captured. The other way round both would be lost.
  const RunResult listed = RunGame("--list-buttons", "2>&1 >/dev/null");
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output, "");
  const RunResult started = RunScript("press play\nframes 60\n", "", "2>&1 >/dev/null");
  EXPECT_EQ(started.exitCode, 0);
  EXPECT_EQ(started.output, "");
  EXPECT_TRUE(std::regex_search(Read(dir_ / "data" / "debug.log"),
                                LogFileLine("error", "Done_Initialization")));
}

}  // namespace
}  // namespace unpark
