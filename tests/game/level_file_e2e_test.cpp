// One level shared as a file, played by the game alone and read by the level tools, through
// the built executables the way a designer runs them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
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

// Nine cars on 6 x 7 with a barrier and a cone, as `unpark-levels generate` wrote it.
constexpr const char* kSharedLevel =
    R"({"LevelIndex":53,"size":[6,7],
        "obstacles":[{"angle":90,"kind":"barrier","position":[0,2]},
                     {"angle":90,"kind":"cone","position":[4,1]}],
        "movableObjects":[{"angle":0,"kind":"car_3","position":[2,3]},
                          {"angle":0,"kind":"car_2","position":[3,4]},
                          {"angle":90,"kind":"car_2","position":[2,0]},
                          {"angle":180,"kind":"car_3","position":[1,4]},
                          {"angle":270,"kind":"car_2","position":[1,6]},
                          {"angle":180,"kind":"car_2","position":[5,5]},
                          {"angle":90,"kind":"car_2","position":[2,1]},
                          {"angle":0,"kind":"car_2","position":[4,4]},
                          {"angle":90,"kind":"car_2","position":[5,6]}]})";

// Gives each test a directory of its own and runs both executables through the shell with their
// data home inside it. Scripts and level files go through Write into the same directory, so one
// path serves the level tool, the game and the checks afterwards.
class LevelFileEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running side by side, the counter separates tests
    // within one process (0 for the first, then 1), and the random number covers a process id used
    // again over a directory left behind.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("unpark_level_file_e2e_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter++) + "_" + std::to_string(std::random_device{}()));
    // Makes `dir_` as well as `home`, but not `home/unpark`. If that directory exists after a run,
    // the run made it, which is what the PlayersData checks rely on.
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    // The overload with an error code does not throw on a failed removal, so leftovers in the
    // temporary directory cannot fail a test that passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Inside single quotes the shell takes spaces and dollar signs as they are, so a path stays one
  // word. The text itself must hold no single quote, since that would end the word.
  static std::string Quote(const std::string& text) { return "'" + text + "'"; }

  fs::path Write(const std::string& name, const std::string& text) const {
    const fs::path file = dir_ / name;
    // The stream is a temporary, closed and flushed at the end of this statement, so a process
    // started next reads the whole file. Writing the same name again replaces the contents.
    std::ofstream(file) << text;
    return file;
  }

  // The player's own data directory is where a run would save if it saved at all.
  fs::path PlayersData() const { return dir_ / "home" / "unpark"; }

  // Only the binary and the data home are quoted here. `arguments` and `streams` reach the shell
  // as they are, so that several options and redirections work, and callers must quote each path
  // they put in. The variables in front hold for this one command; the null driver lets OpenAL
  // Soft run without a sound device.
  RunResult Run(const std::string& binary, const std::string& arguments,
                const std::string& streams) const {
    return test_support::RunShellCommand(
        "ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 XDG_DATA_HOME=" + Quote((dir_ / "home").string()) +
        " " + Quote(binary) + " " + arguments + " " + streams);
  }
  RunResult Game(const std::string& arguments, const std::string& streams = "2>&1") const {
    return Run(UNPARK_BINARY, arguments, streams);
  }
  RunResult Levels(const std::string& arguments, const std::string& streams = "2>&1") const {
    return Run(UNPARK_LEVELS_BINARY, arguments, streams);
  }

  // The solver's line for `level` as a runner script, with `state` after the first wait.
  fs::path SolvedScript(const std::string& level) const {
    // Error output is dropped, so that no message can end up among the script's lines. The checks
    // are EXPECT because ASSERT can only be used in a function that returns void.
    const RunResult solved = Levels("solve " + Quote(level) + " --script", "2>/dev/null");
    EXPECT_EQ(solved.exitCode, 0) << solved.output;
    std::string script = solved.output;
    const std::string start = "press play\nwait 1.5\n";
    const std::size_t at = script.find(start);
    EXPECT_NE(at, std::string::npos) << script;
    // With the start found at 0, `state` goes in at 20, right after the wait and before the
    // solver's first swipe, while the cars still stand as the file put them. Without the test,
    // npos + 20 would wrap round to 19 and split the wait line.
    if (at != std::string::npos) script.insert(at + start.size(), "state\n");
    return Write("solved.txt", script);
  }

  // Finds the first line that begins with "STATE " and parses what follows those six characters;
  // later state lines are ignored. Broken JSON gives a discarded value instead of an exception,
  // and output without such a line gives null.
  static nlohmann::json FirstState(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("STATE ", 0) == 0)
        return nlohmann::json::parse(line.substr(6), nullptr, false);
    }
    return nlohmann::json();
  }

  fs::path dir_;
};

TEST_F(LevelFileEndToEndTest, TheSolversLineWinsALevelFilePlayedAloneAndNothingIsSaved) {
  const fs::path level = Write("shared.json", kSharedLevel);
  const fs::path script = SolvedScript(level.string());
  const RunResult run =
      Game("--headless --level " + Quote(level.string()) + " --script " + Quote(script.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json state = FirstState(run.output);
  EXPECT_EQ(state["levelSize"], nlohmann::json({6, 7})) << state;
  EXPECT_EQ(state["level"], 0) << "a fresh save starts at the first level number";
  // An ASSERT, since the lines below index the array. Entry 3 is the fourth car of kSharedLevel,
  // the car_3 at [1, 4], so the cars are expected in the file's order.
  ASSERT_EQ(state["cars"].size(), 9u) << state;
  EXPECT_EQ(state["cars"][3]["kind"], "car_3");
  EXPECT_EQ(state["cars"][3]["cell"], nlohmann::json({1, 4}));
  EXPECT_FALSE(fs::exists(PlayersData())) << "the player's own progress was touched";

  // Autoplay wins it too, and the next level number brings the same lot back.
  const fs::path twice = Write(
      "twice.txt", "press play\nautoplay\nwait 12\npress next\nautoplay\nexpect FINISH\nstate\n");
  const RunResult again =
      Game("--headless --level " + Quote(level.string()) + " --script " + Quote(twice.string()));
  ASSERT_EQ(again.exitCode, 0) << again.output;
  // The script's one `state` comes after the second autoplay, so this is the size of the lot
  // played as the next level.
  EXPECT_EQ(FirstState(again.output)["levelSize"], nlohmann::json({6, 7})) << again.output;
  EXPECT_FALSE(fs::exists(PlayersData()));
}

TEST_F(LevelFileEndToEndTest, ASolveScriptPlaysItsOwnDatabaseLevel) {
  // Level 7 is not the level a fresh save starts on, and its lot is of another size.
  const LevelAssetsLoadResult shipped = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(shipped.ok());
  // A reference into the loaded assets, so `shipped` must live until the last comparison below.
  const Level& seventh = *shipped.assets->levelDatabase.GetLevel(7);
  ASSERT_NE(seventh.size, shipped.assets->levelDatabase.GetLevel(0)->size);

  const fs::path script = SolvedScript("7");
  std::ifstream text(script);
  // The empty braces stand for the end-of-stream iterator, so the whole script is read, line
  // breaks included.
  std::string first_lines((std::istreambuf_iterator<char>(text)), {});
  EXPECT_NE(first_lines.find("--level 7"), std::string::npos) << "the script says how to run it";
  const RunResult run = Game("--headless --level 7 --script " + Quote(script.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json state = FirstState(run.output);
  EXPECT_EQ(state["levelSize"], nlohmann::json({seventh.size.x, seventh.size.y})) << state;
  ASSERT_EQ(state["cars"].size(), seventh.movableObjects.size()) << state;
  for (std::size_t i = 0; i < seventh.movableObjects.size(); ++i) {
    const Vec2Int cell = seventh.movableObjects[i].position;
    EXPECT_EQ(state["cars"][i]["cell"], nlohmann::json({cell.x, cell.y})) << i;
  }
}

// One broken file. `name` becomes the end of the test's name, and `expected` is the text that must
// follow the file's path and a colon in the messages of both programs.
struct BrokenLevel {
  const char* name;
  const char* text;  // null: no such file
  const char* expected;
};

class BrokenLevelFileTest : public LevelFileEndToEndTest,
                            public ::testing::WithParamInterface<BrokenLevel> {};

TEST_P(BrokenLevelFileTest, EndsTheGameAndTheCheckWithStatusTwoAndTheSameLines) {
  const BrokenLevel& broken = GetParam();
  const fs::path level = dir_ / "broken.json";
  // For the null text nothing is written, and `level` then names a file that does not exist.
  if (broken.text) Write("broken.json", broken.text);
  const fs::path script = Write("play.txt", "press play\nautoplay\n");

  const RunResult check = Levels("check " + Quote(level.string()), "2>/dev/null");
  EXPECT_EQ(check.exitCode, 2) << check.output;
  // The order of the redirections matters: error output is first sent to where the output is
  // captured, and only then is standard output thrown away. The other way round both would be
  // lost.
  const RunResult game =
      Game("--headless --level " + Quote(level.string()) + " --script " + Quote(script.string()),
           "2>&1 >/dev/null");
  EXPECT_EQ(game.exitCode, 2) << game.output;

  const std::string line = level.string() + ": " + broken.expected;
  EXPECT_NE(check.output.find(line), std::string::npos) << check.output;
  EXPECT_NE(game.output.find("error: " + line), std::string::npos) << game.output;
  // Every problem the check names, the game names too.
  std::istringstream lines(check.output);
  // Lines that do not start with the file's path, such as a summary, are skipped. The line break
  // in the search makes the game's line end where the check's does, so extra words at its end
  // would fail.
  for (std::string problem; std::getline(lines, problem);) {
    if (problem.rfind(level.string(), 0) == 0) {
      EXPECT_NE(game.output.find("error: " + problem + "\n"), std::string::npos) << problem;
    }
  }
  EXPECT_FALSE(fs::exists(PlayersData()));
}

// CutShort has 36 characters, so the parser misses the rest at column 37. OffTheGrid has columns 0
// to 3: turned by 90, the car at [0, 5] also covers x = -1, while row 5 is still inside.
// UnknownKindAndTurn expects only the kind's message here; other problems the check prints are
// compared by the loop in the test.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLevelFileTest,
    ::testing::Values(BrokenLevel{"Missing", nullptr, "missing: there is no such file"},
                      BrokenLevel{"CutShort", R"({"size": [4, 6], "movableObjects": [)",
                                  "invalid JSON at line 1, column 37"},
                      BrokenLevel{"NotAnObject", "[1, 2]", "expected an object, found an array"},
                      BrokenLevel{"UnknownKindAndTurn",
                                  R"({"size": [4, 6], "movableObjects": [
                         {"kind": "car_2", "position": [0, 0], "angle": 0},
                         {"kind": "lorry", "position": [2, 2], "angle": 45}]})",
                                  "/movableObjects/1/kind: unknown car kind \"lorry\""},
                      BrokenLevel{"OffTheGrid",
                                  R"({"size": [4, 6], "movableObjects": [
                         {"kind": "car_2", "position": [0, 5], "angle": 90}]})",
                                  "/movableObjects/0: covers cell [-1, 5], outside the 4x6 grid"},
                      BrokenLevel{
                          "SharedCell",
                          R"({"size": [4, 6],
                        "obstacles": [{"kind": "cone", "position": [1, 1], "angle": 0}],
                        "movableObjects": [{"kind": "car_2", "position": [1, 1], "angle": 0}]})",
                          "/movableObjects/0: covers cell [1, 1], which /obstacles/0 covers"}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(LevelFileEndToEndTest, TheCheckOfOneLevelTellsAWinnableLevelFromALostOne) {
  // The same argument takes a file's path or a number in the shipped database, and both must give
  // the same verdict.
  for (const std::string& level : {Write("good.json", kSharedLevel).string(), std::string("7")}) {
    const RunResult good = Levels("check " + Quote(level));
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_NE(good.output.find("ok: 0 problems, 1 level checked"), std::string::npos)
        << good.output;
  }

  // A car between two cones in a one-column lot can go nowhere.
  const fs::path stuck = Write("stuck.json",
                               R"({"size": [1, 4],
                "obstacles": [{"kind": "cone", "position": [0, 0], "angle": 0},
                              {"kind": "cone", "position": [0, 3], "angle": 0}],
                "movableObjects": [{"kind": "car_2", "position": [0, 1], "angle": 0}]})");
  // The cones hold rows 0 and 3 and the car rows 1 and 2, so it has no free cell either way. The
  // file itself is well formed, hence status 1, where a file that cannot be read as a level gives
  // 2.
  const RunResult lost = Levels("check " + Quote(stuck.string()));
  EXPECT_EQ(lost.exitCode, 1) << lost.output;
  EXPECT_NE(lost.output.find(stuck.string() + ": the level cannot be won"), std::string::npos)
      << lost.output;
}

// Three refusals: a number the database does not have, a number too large for 64 bits, and a level
// chosen together with a data directory. The 53 here is a database number and has nothing to do
// with the LevelIndex in kSharedLevel.
TEST_F(LevelFileEndToEndTest, ALevelTheArgumentsCannotNameIsRefusedWithStatusTwo) {
  const fs::path script = Write("play.txt", "press play\n");
  for (const std::string& arguments :
       std::vector<std::string>{"--level 53", "--level 99999999999999999999",
                                "--level 1 --data-dir " + Quote((dir_ / "data").string())}) {
    const RunResult run =
        Game("--headless " + arguments + " --script " + Quote(script.string()), "2>&1");
    EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
  }
  const RunResult run = Game("--headless --level 53 --script " + Quote(script.string()));
  EXPECT_NE(run.output.find("data/level_database.json: /levels: has no level 53"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace unpark
