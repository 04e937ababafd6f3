// One broken copy of each kind of asset file, and the game and the level designer's checker
// asked about it the way a designer runs them: the game headless, the game for a
// screenshot and `unpark-levels check` must each refuse it with exit status 2 and list the
// same problems, in the same words, with the same JSON paths.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A damage done to one file's text.
using Damage = std::function<std::string(const std::string&)>;

// One case of the suite. The file is relative to the assets folder, and the name becomes the last
// part of the test's name, so it must be unique and hold only characters GoogleTest accepts there.
struct BrokenFile {
  const char* name;
  const char* file;
  Damage damage;
  const char* problem;  // one of the lines every program must print
};

// Turns a change of the parsed JSON into a damage of the text. The result is written out again as
// valid JSON, so the programs get past parsing and have to find the wrong value itself.
Damage Edit(std::function<void(Json&)> edit) {
  return [edit](const std::string& text) {
    Json root = Json::parse(text);
    edit(root);
    return root.dump(1);
  };
}

// The file stops halfway, as a copy cut short would.
std::string CutShort(const std::string& text) {
  // The division rounds down: a text of 101 bytes keeps its first 50. The closing brackets are
  // lost, so parsing fails.
  return text.substr(0, text.size() / 2);
}

// The obstacle's controller in a template: the solver reads its isMoving.
Json& ObstacleController(Json& root) {
  // Finds the component by type, not by position, and returns a reference into root, so the
  // caller's edits change the document that is dumped afterwards.
  for (Json& component : root["components"]) {
    if (component["type"] == "ObstacleController") return component;
  }
  throw std::runtime_error("no ObstacleController in the template");
}

std::string Name(const ::testing::TestParamInfo<BrokenFile>& info) {
  return info.param.name;
}

// Expected problems are compared as line starts, so an entry can stop before a part that depends
// on the file, such as the line number after "invalid JSON at line". JSON paths count from 0, like
// the edits: changing the kind of root["levels"][3]["movableObjects"][0] is reported at
// /levels/3/movableObjects/0/kind.
const BrokenFile kBrokenFiles[] = {
    {"LevelDatabase", "data/level_database.json",
     Edit([](Json& root) { root["levels"][3]["movableObjects"][0]["kind"] = "lorry"; }),
     "data/level_database.json: /levels/3/movableObjects/0/kind: unknown car kind \"lorry\""},
    {"GameConfigurations", "data/game_configurations.json",
     Edit([](Json& root) { root["maxSpeed"] = 0; }),
     "data/game_configurations.json: /maxSpeed: must be above 0, found 0.000000"},
    {"LevelsReward", "data/levels_reward.json",
     Edit([](Json& root) { root["Level_Reward"][4] = -5; }),
     "data/levels_reward.json: /Level_Reward/4: a reward cannot be negative"},
    {"BonusLevelTries", "data/bonus_level_tries.json",
     Edit([](Json& root) { root["NumbrOfTries"][0] = 0; }),
     "data/bonus_level_tries.json: /NumbrOfTries/0: a move budget needs at least 1 move"},
    {"WayPointPos", "data/way_point_pos.json", Edit([](Json& root) { root["_Levels"][2] = 7; }),
     "data/way_point_pos.json: /_Levels/2: expected an object, found 7"},
    {"Tutorials", "data/tutorial_database.json",
     Edit([](Json& root) { root["tutorials"][0]["steps"][0]["direction"] = "Up"; }),
     "data/tutorial_database.json: /tutorials/0/steps/0/direction: a direction is \"Left\", "
     "\"Top\", \"Right\", \"Down\" or 0 to 3"},
    {"Template", "templates/moving_barrier.json", Edit([](Json& root) {
       Json& controller = ObstacleController(root);
       // Renames the field by copying its value to the misspelt key before erasing the right one.
       // With the steps swapped, the read would find no value and yield null.
       controller["isMovin"] = controller["isMoving"];
       controller.erase("isMoving");
     }),
     "templates/moving_barrier.json: /components/1/isMovin: unknown field \"isMovin\" of a "
     "ObstacleController; it knows type, isMoving, collidablePart, movablePart, "
     "blockingCollider, collisionAnimation, collisionParticle, movementData, enabled"},
    {"Scene", "scene/scene.json", CutShort, "scene/scene.json: invalid JSON at line"},
    {"Animations", "effects/animations.json",
     Edit([](Json& root) { root["controllers"] = Json::array(); }),
     "effects/animations.json: /controllers: expected an object, found an array"},
    {"Particles", "effects/particles.json", CutShort,
     "effects/particles.json: invalid JSON at line"},
    {"Sprites", "ui/sprites.json", Edit([](Json& root) { root["sprites"]["coin"]["corners"] = 1; }),
     "ui/sprites.json: /sprites/coin/corners: unknown field"},
    {"SoundSettings", "sounds/sound_settings.json",
     Edit([](Json& root) { root["hornShort"] = "horn_shrt"; }),
     "sounds/sound_settings.json: /hornShort: no clip \"horn_shrt\" in sounds/; did you mean "
     "\"horn_short\"?"},
    {"AdNetwork", "ads/ad_network.json", Edit([](Json& root) { root["fillRate"] = 2; }),
     "ads/ad_network.json: /fillRate: must be a number from 0 to 1"},
};

// Gives each case its own copy of the shipped assets, runs the programs on it and reduces their
// output to sets that can be compared. The test must call Break before it runs a program; the
// shipped folder itself is only read.
class AssetAgreementTest : public ::testing::TestWithParam<BrokenFile> {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for cases within one process.
    dir_ = fs::temp_directory_path() / ("unpark_asset_agreement_" + std::to_string(::getpid()) +
                                        "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    // This also creates dir_ itself, which must exist before the copy: fs::copy makes the assets
    // folder but not its parents.
    fs::create_directories(dir_ / "data");
    fs::copy(UNPARK_DEFAULT_ASSETS, Assets(), fs::copy_options::recursive);
    std::ofstream(dir_ / "script.txt") << "state\n";
  }
  void TearDown() override {
    // With an error code the removal reports failure without throwing, so a failed cleanup does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Assets() const { return dir_ / "assets"; }

  void Break(const BrokenFile& broken) const {
    const fs::path file = Assets() / broken.file;
    std::ostringstream text;
    // The whole text is read before the file is opened again below, because opening it with trunc
    // empties it.
    text << std::ifstream(file).rdbuf();
    std::ofstream(file, std::ios::trunc) << broken.damage(text.str());
  }

  static std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

  test_support::RunResult Game(const std::string& how) const {
    // The order of the redirections matters. Standard error is first pointed at the pipe, then
    // standard output is dropped, so the result holds standard error alone; the other way round,
    // both would be lost. The two driver variables let the game run without a sound device or a
    // window.
    return test_support::RunShellCommand(
        "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + Quote(UNPARK_BINARY) + " " + how +
        " --data-dir " + Quote(dir_ / "data") + " --assets " + Quote(Assets()) + " --script " +
        Quote(dir_ / "script.txt") + " 2>&1 >/dev/null");
  }

  test_support::RunResult Check() const {
    return test_support::RunShellCommand(Quote(UNPARK_LEVELS_BINARY) + " check " + Quote(Assets()) +
                                         " 2>&1");
  }

  // The problems a program listed: the game's "error: " lines, the checker's lines but its
  // last, which counts them.
  static std::set<std::string> Problems(const std::string& output, const std::string& prefix) {
    // A set ignores order and repeated lines, so programs agree when they list the same problems
    // in a different order.
    std::set<std::string> problems;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      // The summary lines go before the prefix is looked at, since the checker's lines are taken
      // without one and its count would otherwise be stored as a problem.
      if (line.rfind("problems: ", 0) == 0 || line.rfind("ok: ", 0) == 0) continue;
      // The prefix is cut off so that both programs' lines compare equal: "error:
      // ads/ad_network.json: /fillRate: ..." is stored from "ads/" on, just as the checker prints
      // it.
      if (line.rfind(prefix, 0) == 0) problems.insert(line.substr(prefix.size()));
    }
    return problems;
  }

  static bool Names(const std::set<std::string>& problems, const std::string& problem) {
    for (const std::string& line : problems) {
      if (line.rfind(problem, 0) == 0) return true;
    }
    return false;
  }

  fs::path dir_;
};

TEST_P(AssetAgreementTest, TheGameAndTheCheckerRefuseItAlike) {
  const BrokenFile& broken = GetParam();
  Break(broken);
  const test_support::RunResult headless = Game("--headless");
  const test_support::RunResult screenshot = Game("--screenshot " + Quote(dir_ / "shot.png"));
  const test_support::RunResult check = Check();

  EXPECT_EQ(headless.exitCode, 2) << headless.output;
  EXPECT_EQ(screenshot.exitCode, 2) << screenshot.output;
  EXPECT_EQ(check.exitCode, 2) << check.output;
  // The headless run's problems are the reference for the other two. Checking that they include
  // the expected one also keeps three empty sets from passing as agreement, while the exact
  // comparisons catch an extra or missing line in either of the others.
  const std::set<std::string> by_game = Problems(headless.output, "error: ");
  EXPECT_TRUE(Names(by_game, broken.problem)) << headless.output;
  EXPECT_EQ(Problems(screenshot.output, "error: "), by_game) << screenshot.output;
  EXPECT_EQ(Problems(check.output, ""), by_game) << check.output;
  // The refusal has to come before any picture is written.
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

// Runs the test once for each table entry, so a new kind of asset file needs only a new entry.
INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, AssetAgreementTest, ::testing::ValuesIn(kBrokenFiles),
                         Name);

}  // namespace
}  // namespace unpark
