/*
 * Feeds asset sets written as JSON strings to the loader and checks what comes back: the loaded
 * records, the warnings, or the problems with their file, JSON path and message. The small string
 * builders nest into each other, from a car or obstacle up to a whole database text, and
 * ValidFiles joins the results into a map from file name to text. A test changes entries of that
 * map and loads it either through a temporary directory or straight from memory, so the change
 * accounts for the errors that follow. The last test loads the shipped assets instead and solves
 * their levels.
 */
#include "level/level_assets_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "solver/lot_solver.h"

namespace unpark {

// Stands outside the unnamed namespace on purpose. googletest finds PrintTo by argument-dependent
// lookup in the namespace of AssetProblem, and that lookup does not enter an unnamed namespace
// nested in it. Moved down there, it would be passed over, and a failed comparison would no longer
// show the formatted problem.
void PrintTo(const AssetProblem& problem, std::ostream* out) {
  *out << problem.Format();
}

namespace {

namespace fs = std::filesystem;

// The text ends in a comma because Database puts the "levels" key straight after it. The order
// counts too: tests fetch car_2 as kind 0, the cone as obstacle 0 and the barrier as obstacle 1.
// The covered cells written out in the expected messages follow from these sizes, so changing a
// size changes those messages.
const std::string kKinds = R"(
  "movableObjects": [ { "name": "car_2", "size": [1, 2], "prefab": "car_2" } ],
  "obstacles": [ { "name": "cone", "size": [1, 1], "prefab": "cone" },
                 { "name": "barrier", "size": [2, 1], "prefab": "barrier" } ],)";

// A level database of the two kinds above with the given "levels" list.
std::string Database(const std::string& levels) {
  // `levels` is pasted in as raw JSON, brackets included, so a case can pass an empty list or
  // levels with unusual or repeated keys.
  return "{ \"format\": 1," + kKinds + "\n  \"levels\": " + levels + " }";
}

// One 4x6 level holding the given obstacles and cars.
std::string OneLevel(const std::string& obstacles, const std::string& cars) {
  // The bare 3x3 level at the end is there because a database this short needs at least two
  // levels. It comes second, so that problems in the level under test have paths beginning with
  // /levels/0.
  return Database(R"([ { "size": [4, 6], "obstacles": [)" + obstacles +
                  R"(], "movableObjects": [)" + cars + R"(] }, { "size": [3, 3] } ])");
}

// An upright car_2 covers its own cell and the next one down, as y grows downwards. The angle
// swings the second cell round: from [2, 2] it is [2, 3] at 0, [1, 2] at 90, [2, 1] at 180 and [3,
// 2] at -90. The angle is not checked here, so broken cases can pass 45 or 360.
std::string Car(int x, int y, int angle) {
  return R"({ "kind": "car_2", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "angle": )" + std::to_string(angle) + " }";
}

// Gives a complete JSON list with its brackets; a count of 0 gives "[]". The separator goes before
// each item but the first, since JSON allows no trailing comma.
std::string Repeat(const std::string& item, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + item;
  return "[" + list + "]";
}

// `count` rewards of 10, the first one replaced by `first`.
std::string Rewards(int count, const std::string& first = "10") {
  // Repeat returns a bracketed list, and the replace turns its opening bracket into ", " so that
  // it carries on after `first`. Rewards(3, "-5") becomes [-5, 10, 10]. The count has to be at
  // least 2: with 1, the repeated part is empty and a comma would be left before the closing
  // bracket.
  return R"({ "format": 1, "Level_Reward": [)" + first +
         Repeat("10", count - 1).replace(0, 1, ", ") + " }";
}

// Each of the `count` entries holds the same two positions. The entry index is the level number,
// so 33 entries serve the numbers 0 to 32.
std::string WayPoints(int count) {
  return R"({ "format": 1, "_Levels": )" +
         Repeat(R"({ "cube_Pos": [[-2, 0, -2], [-2, 0, 8]] })", count) + " }";
}

// A small tuning record that keeps `kept` win replays.
std::string KeepingWinReplays(const std::string& kept) {
  // `kept` is text rather than an int so that a case can write a value that is no whole number,
  // such as 2.5. The other fields are valid, which leaves the replay count as the sole thing to
  // complain about.
  return R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "keptWinReplays": )" + kept +
         R"(, "bodyColors": [[1, 1, 1, 1]], "collisionData": [] })";
}

// The two tilt steps write their easing in the two accepted forms, by name and by number, and the
// valid-set test checks how both are read. keptWinReplays is left out so that the same test sees
// its default.
const std::string kConfigurations = R"({ "format": 1, "maxSpeed": 20, "acceleration": 40,
  "bodyColors": [[1, 0, 0, 1], [0, 0.5, 1, 1]],
  "collisionData": [ { "easeFunction": "QuadOut", "duration": 0.1, "offset": 10 },
                     { "easeFunction": 15, "duration": 0.1, "offset": -5 } ] })";

// Valid move budgets; the cases that break this file replace the whole text.
const std::string kTries =
    R"({ "format": 1, "NumbrOfTries": [12, 15], "AfterWatching_RewardedVideo_GiveMoves": [10] })";

// A valid, small set of asset files: two levels, so loading warns but succeeds.
std::map<std::string, std::string> ValidFiles() {
  // The layout has to stay free of overlaps. The cars cover [0, 0] and [0, 1], then [0, 5] and [1,
  // 5], then [2, 5] and [3, 5], which fills the bottom row without sharing a cell; the cone is on
  // [3, 0] and the barrier on [2, 3] and [3, 3]. Rewards and waypoints have 33 entries, one for
  // each level number from 0 to 32, so that the short database is the one thing to warn about.
  return {
      {std::string(kLevelDatabaseFile),
       OneLevel(R"({ "kind": "cone", "position": [3, 0], "angle": 0 },
                   { "kind": "barrier", "position": [2, 3], "angle": 0 })",
                Car(0, 0, 0) + ", " + Car(1, 5, 90) + ", " + Car(2, 5, -90))},
      {std::string(kGameConfigurationsFile), kConfigurations},
      {std::string(kLevelsRewardFile), Rewards(33)},
      {std::string(kBonusLevelTriesFile), kTries},
      {std::string(kWayPointPosFile), WayPoints(33)},
  };
}

// A fresh directory under the system's temp dir, removed with the object.
class TempAssetsDir {
 public:
  // The process id keeps test processes running side by side apart, and the counter does the same
  // for objects within one process; it is atomic so that two threads cannot draw the same number.
  TempAssetsDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("unpark_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // The asset names begin with "data/", and an ofstream does not create missing directories, so
    // the subdirectory has to exist before Write is called.
    fs::create_directories(path_ / "data");
  }
  // The overload taking an error code reports a failed removal there instead of throwing a
  // filesystem error, which would end the whole test program if it escaped a destructor.
  ~TempAssetsDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Each stream is a temporary that is flushed and closed at the end of its statement, so the
  // texts are on disk before the loader opens them. A name missing from the map leaves no file,
  // which is how the missing-file case comes about.
  void Write(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, text] : files) std::ofstream(path_ / name) << text;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The result is built before `dir` goes out of scope and deletes the files, so callers look at it
// when the directory is already gone.
LevelAssetsLoadResult LoadFiles(const std::map<std::string, std::string>& files) {
  TempAssetsDir dir;
  dir.Write(files);
  return LoadLevelAssets(dir.path());
}

// Goes through the fields of the loaded records one after another. The warning is compared as a
// whole list, so one extra warning fails the test as surely as a missing one.
TEST(LevelAssetsLoaderTest, AValidSetLoadsEveryRecordAndWarnsAboutFewLevels) {
  const LevelAssetsLoadResult result = LoadFiles(ValidFiles());
  ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].Format());
  const std::vector<AssetProblem> warnings = {
      {"data/level_database.json", "/levels",
       "the database has 2 levels; level numbers 2 to 32 have no level of their own and play a "
       "random one"}};
  EXPECT_EQ(result.warnings, warnings);

  const LevelDatabase& database = result.assets->levelDatabase;
  ASSERT_EQ(database.LevelsCount(), 2);
  const Level& level = *database.GetLevel(0);
  // The file gives no LevelIndex for these levels, so they take their place in the list, 0 and 1.
  EXPECT_EQ(level.LevelIndex, 0);
  EXPECT_EQ(database.GetLevel(1)->LevelIndex, 1);
  EXPECT_EQ(level.Size(), Vec2Int(4, 6));
  ASSERT_EQ(level.MovableObjectsCount(), 3);
  // The third car keeps its angle of -90 as written; it is not turned into 270.
  EXPECT_EQ(level.GetMovableObject(2),
            (MovableObjectData{database.GetMovableObject(0), {2, 5}, -90}));
  EXPECT_EQ(level.GetObstacle(1), (ObstacleData{database.FindObstacle("barrier"), {2, 3}, 0}));
  EXPECT_EQ(database.GetObstacle(1)->ObstaclePrefab(), "barrier");

  const GameConfigurations& config = result.assets->gameConfigurations;
  EXPECT_EQ(config.MaxSpeed(), 20.0f);
  EXPECT_EQ(config.GetMovableBodyColor(1), (Color{0, 0.5f, 1, 1}));
  ASSERT_EQ(config.CollisionData().size(), 2u);
  EXPECT_EQ(config.CollisionData()[0].EaseFunction(), Ease::QuadOut);
  // This step was written as the number 15, the one above as the name "QuadOut".
  EXPECT_EQ(config.CollisionData()[1].EaseFunction(), Ease::SineInOut);
  EXPECT_EQ(config.CollisionData()[1].Offset(), -5.0f);
  EXPECT_EQ(config.keptWinReplays, 20) << "left out, the count of kept win replays";
  EXPECT_EQ(result.assets->levelsReward.Level_Reward.size(), 33u);
  EXPECT_EQ(result.assets->bonusLevelTries.NumbrOfTries, (std::vector<int>{12, 15}));
  // Index 32 is the last level number of the sequence, so this also shows that the list was read
  // to its end.
  EXPECT_EQ(result.assets->wayPointPos.Levels[32].cube_Pos[1], Vec3(-2, 0, 8));
}

// One way to break the valid set: `text` takes the place of `file`. `expected` has to equal the
// first reported problem in full, so rewording a loader message means changing it here as well.
struct BrokenCase {
  const char* name;
  std::string file;
  std::string text;  // empty: the file is left out
  AssetProblem expected;
};

// Builds the table from the string helpers, so positions and angles in a case can be checked
// against the 4x6 level of OneLevel, whose columns run from 0 to 3 and rows from 0 to 5.
std::vector<BrokenCase> BrokenCases() {
  const std::string db(kLevelDatabaseFile);
  const std::string config(kGameConfigurationsFile);
  const std::string rewards(kLevelsRewardFile);
  const std::string tries(kBonusLevelTriesFile);
  const std::string waypoints(kWayPointPosFile);
  // Path of the first car of the level under test. Its field name is appended for a bad field; a
  // car that stands badly is reported under the bare path.
  const std::string car0 = "/levels/0/movableObjects/0";
  // The grid cases follow from the turned footprint. A car at [0, 5] facing 0 reaches row 6, one
  // past the last; at [0, 0] facing 180 it reaches row -1. With two cars, the first covers [1, 1]
  // and [1, 2], the second [2, 2] and [1, 2], so they meet on [1, 2] and the later one is blamed.
  // Rewards(30) lacks the numbers 30 to 32, while WayPoints(32) lacks just 32, which also checks
  // the singular wording.
  return {
      {"missing file", tries, "", {tries, "", "missing: the assets directory has no such file"}},
      {"bad JSON",
       waypoints,
       "{\n  \"format\": 1,\n  \"_Levels\": [,]\n}",
       {waypoints, "",
        "invalid JSON at line 3, column 15: syntax error while parsing value - unexpected ','; "
        "expected '[', '{', or a literal"}},
      {"cut-off JSON",
       rewards,
       "{ \"format\": 1,\n\n  \"Level_Reward\": [1, 2",
       {rewards, "",
        "invalid JSON at line 3, column 24: syntax error while parsing array - unexpected end of "
        "input; expected ']'"}},
      {"root not an object", config, "[1, 2]", {config, "", "expected an object, found an array"}},
      {"no format", rewards, R"({ "Level_Reward": [] })", {rewards, "/format", "missing"}},
      {"other format",
       tries,
       R"({ "format": 2 })",
       {tries, "/format", "format 2 is not supported; this game reads format 1"}},
      {"angle as text",
       db,
       OneLevel("", R"({ "kind": "car_2", "position": [0, 0], "angle": "90" })"),
       {db, car0 + "/angle", "expected a whole number, found the text \"90\""}},
      {"fractional angle",
       db,
       OneLevel("", R"({ "kind": "car_2", "position": [0, 0], "angle": 0.5 })"),
       {db, car0 + "/angle", "expected a whole number, found 0.5"}},
      {"bad cell",
       db,
       OneLevel("", R"({ "kind": "car_2", "position": [0], "angle": 0 })"),
       {db, car0 + "/position", "expected two whole numbers [x, y], found an array"}},
      {"missing kind",
       db,
       OneLevel("", R"({ "position": [0, 0], "angle": 0 })"),
       {db, car0 + "/kind", "missing"}},
      {"unknown car kind",
       db,
       OneLevel("", R"({ "kind": "car_9", "position": [0, 0], "angle": 0 })"),
       {db, car0 + "/kind", "unknown car kind \"car_9\""}},
      {"car kind as obstacle",
       db,
       OneLevel(Car(0, 0, 0), ""),
       {db, "/levels/0/obstacles/0/kind", "unknown obstacle kind \"car_2\""}},
      {"angle not a quarter turn",
       db,
       OneLevel("", Car(0, 0, 45)),
       {db, car0 + "/angle", "angle 45 is not one of 0, 90, 180, 270, -90, -180, -270"}},
      {"full turn",
       db,
       OneLevel("", Car(0, 0, 360)),
       {db, car0 + "/angle", "angle 360 is not one of 0, 90, 180, 270, -90, -180, -270"}},
      {"car off the bottom",
       db,
       OneLevel("", Car(0, 5, 0)),
       {db, car0, "covers cell [0, 6], outside the 4x6 grid"}},
      {"car off the top",
       db,
       OneLevel("", Car(0, 0, 180)),
       {db, car0, "covers cell [0, -1], outside the 4x6 grid"}},
      {"car off the left",
       db,
       OneLevel("", Car(0, 2, 90)),
       {db, car0, "covers cell [-1, 2], outside the 4x6 grid"}},
      {"wide obstacle off the right",
       db,
       OneLevel(R"({ "kind": "barrier", "position": [3, 0], "angle": 0 })", ""),
       {db, "/levels/0/obstacles/0", "covers cell [4, 0], outside the 4x6 grid"}},
      {"car on an obstacle",
       db,
       OneLevel(R"({ "kind": "barrier", "position": [1, 2], "angle": 0 })", Car(2, 1, 0)),
       {db, car0, "covers cell [2, 2], which /levels/0/obstacles/0 covers"}},
      {"two cars on one cell",
       db,
       OneLevel("", Car(1, 1, 0) + ", " + Car(2, 2, 90)),
       {db, "/levels/0/movableObjects/1", "covers cell [1, 2], which " + car0 + " covers"}},
      {"no levels", db, Database("[]"), {db, "/levels", "the database has no levels"}},
      {"one level",
       db,
       Database(R"([ { "size": [3, 3] } ])"),
       {db, "/levels", "a database with fewer than 33 levels needs at least two"}},
      {"bad level size",
       db,
       Database(R"([ { "size": [0, 3] }, {} ])"),
       {db, "/levels/0/size", "a level needs at least one column and one row, found [0, 3]"}},
      {"kind name taken",
       db,
       R"({ "format": 1, "obstacles": [], "levels": [{}, {}], "movableObjects": [
            { "name": "car", "size": [1, 2], "prefab": "a" },
            { "name": "car", "size": [1, 3], "prefab": "b" } ] })",
       {db, "/movableObjects/1/name", "the name \"car\" is already used by /movableObjects/0"}},
      {"empty footprint",
       db,
       R"({ "format": 1, "obstacles": [], "levels": [{}, {}], "movableObjects": [
            { "name": "car", "size": [1, 0], "prefab": "a" } ] })",
       {db, "/movableObjects/0/size",
        "a footprint needs at least one cell each way, found [1, 0]"}},
      {"no body colours",
       config,
       R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "bodyColors": [], "collisionData": [] })",
       {config, "/bodyColors", "no body colours; every car needs one"}},
      {"colour out of range",
       config,
       R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "bodyColors": [[1.5, 0, 0, 1]],
            "collisionData": [] })",
       {config, "/bodyColors/0",
        "expected a colour [r, g, b, a] of four numbers from 0 to 1, found an array"}},
      {"unknown easing",
       config,
       R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "bodyColors": [[1, 1, 1, 1]],
            "collisionData": [ { "easeFunction": "Wobble", "duration": 0.1, "offset": 1 } ] })",
       {config, "/collisionData/0/easeFunction",
        "expected an easing name such as \"QuadOut\" or its value 0 to 30, found the text "
        "\"Wobble\""}},
      {"easing value past the list",
       config,
       R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "bodyColors": [[1, 1, 1, 1]],
            "collisionData": [ { "easeFunction": 31, "duration": 0.1, "offset": 1 } ] })",
       {config, "/collisionData/0/easeFunction",
        "expected an easing name such as \"QuadOut\" or its value 0 to 30, found 31"}},
      {"tilt step without time",
       config,
       R"({ "format": 1, "maxSpeed": 1, "acceleration": 1, "bodyColors": [[1, 1, 1, 1]],
            "collisionData": [ { "easeFunction": 0, "duration": 0, "offset": 1 } ] })",
       {config, "/collisionData/0/duration", "a tilt step needs a duration above 0 seconds"}},
      {"no win replay kept",
       config,
       KeepingWinReplays("0"),
       {config, "/keptWinReplays", "keeps 1 to 1000 win replays, found 0"}},
      {"too many win replays kept",
       config,
       KeepingWinReplays("1001"),
       {config, "/keptWinReplays", "keeps 1 to 1000 win replays, found 1001"}},
      {"kept win replays not whole",
       config,
       KeepingWinReplays("2.5"),
       {config, "/keptWinReplays", "expected a whole number, found 2.5"}},
      {"speed as text",
       config,
       R"({ "format": 1, "maxSpeed": "fast", "acceleration": 1, "bodyColors": [[1, 1, 1, 1]],
            "collisionData": [] })",
       {config, "/maxSpeed", "expected a number, found the text \"fast\""}},
      {"rewards short",
       rewards,
       Rewards(30),
       {rewards, "/Level_Reward",
        "has 30 entries; none for level numbers 30 to 32 (the level sequence plays 0 to 32)"}},
      {"negative reward",
       rewards,
       Rewards(33, "-5"),
       {rewards, "/Level_Reward/0", "a reward cannot be negative"}},
      {"waypoints short by one",
       waypoints,
       WayPoints(32),
       {waypoints, "/_Levels",
        "has 32 entries; none for level number 32 (the level sequence plays 0 to 32)"}},
      {"waypoint not a position",
       waypoints,
       R"({ "format": 1, "_Levels": [ { "cube_Pos": [[1, 2]] } ] })",
       {waypoints, "/_Levels/0/cube_Pos/0", "expected three numbers [x, y, z], found an array"}},
      {"no move budgets",
       tries,
       R"({ "format": 1, "NumbrOfTries": [] })",
       {tries, "/NumbrOfTries", "no move budgets; the first bonus stage needs one"}},
      {"tries not a list",
       tries,
       R"({ "format": 1, "NumbrOfTries": 12 })",
       {tries, "/NumbrOfTries", "expected a list, found 12"}},
  };
}

// The trace puts the case name into each failure, since all the cases share one test body.
TEST(LevelAssetsLoaderTest, EachBrokenFileIsReportedWithFilePathAndMessage) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    // Built afresh in each round, so that what one case broke is whole again for the next.
    std::map<std::string, std::string> files = ValidFiles();
    // An empty text means that the file does not exist at all, not that it is there with nothing
    // in it.
    if (c.text.empty()) {
      files.erase(c.file);
    } else {
      files[c.file] = c.text;
    }
    const LevelAssetsLoadResult result = LoadFiles(files);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.assets, nullptr);
    // front() on an empty vector is undefined, so the test has to stop here when no error came
    // back. Further errors after the first are allowed.
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors.front(), c.expected) << result.errors.front().Format();
  }
}

// Breaks three files at once and four cars within one of them, to show that loading goes on after
// a problem. The lists are compared whole, so the order counts as well: the database first, then
// rewards, then waypoints.
TEST(LevelAssetsLoaderTest, EveryProblemOfEveryFileIsReportedInOneLoad) {
  std::map<std::string, std::string> files = ValidFiles();
  // Car 0 has a bad angle and car 1 an unknown kind. Car 2 covers [3, 0] and [3, 1], car 3 covers
  // [3, 1] and [3, 2], so they meet on [3, 1]. Car 2 itself is sound, and the report on car 3 has
  // to name it by its index in the file, with the two bad cars counted.
  files[std::string(kLevelDatabaseFile)] =
      OneLevel("", Car(0, 0, 45) + ", " + R"({ "kind": "bus", "position": [1, 0], "angle": 0 })" +
                       ", " + Car(3, 0, 0) + ", " + Car(3, 1, 0));
  files.erase(std::string(kLevelsRewardFile));
  files[std::string(kWayPointPosFile)] = WayPoints(3);

  const LevelAssetsLoadResult result = LoadFiles(files);
  std::vector<std::string> lines;
  for (const AssetProblem& problem : result.errors) lines.push_back(problem.Format());
  const std::vector<std::string> expected = {
      "data/level_database.json: /levels/0/movableObjects/0/angle: angle 45 is not one of 0, 90, "
      "180, 270, -90, -180, -270",
      "data/level_database.json: /levels/0/movableObjects/1/kind: unknown car kind \"bus\"",
      "data/level_database.json: /levels/0/movableObjects/3: covers cell [3, 1], which "
      "/levels/0/movableObjects/2 covers",
      "data/levels_reward.json: missing: the assets directory has no such file",
      "data/way_point_pos.json: /_Levels: has 3 entries; none for level numbers 3 to 32 (the "
      "level sequence plays 0 to 32)",
  };
  EXPECT_EQ(lines, expected);
}

// An empty object is a valid level: it becomes a 15x15 lot without cars. An index that is written
// down is kept even when it does not match the place in the list, here 40 for the second level.
TEST(LevelAssetsLoaderTest, ALevelLeavesOutItsSizeIndexAndLists) {
  std::map<std::string, std::string> files = ValidFiles();
  files[std::string(kLevelDatabaseFile)] = Database(R"([ {}, { "LevelIndex": 40 } ])");
  const LevelAssetsLoadResult result = LoadFiles(files);
  ASSERT_TRUE(result.ok());
  const LevelDatabase& database = result.assets->levelDatabase;
  EXPECT_EQ(database.GetLevel(0)->Size(), Vec2Int(15, 15));
  EXPECT_EQ(database.GetLevel(0)->MovableObjectsCount(), 0);
  EXPECT_EQ(database.GetLevel(1)->LevelIndex, 40);
}

TEST(LevelAssetsLoaderTest, WayPointEntriesShortOfTheFieldsMarkersAreReported) {
  Way_PointPos positions;
  // Three entries with two, one and no positions, checked against two markers. The first is long
  // enough, so the reports begin at index 1. The positions are filled in directly, as this check
  // is a function of its own that takes the number of markers.
  positions.Levels = {{{Vec3(0), Vec3(1)}}, {{Vec3(0)}}, {{}}};
  const std::vector<AssetProblem> expected = {
      {"data/way_point_pos.json", "/_Levels/1/cube_Pos",
       "has 1 positions; the field has 2 waypoint markers"},
      {"data/way_point_pos.json", "/_Levels/2/cube_Pos",
       "has 0 positions; the field has 2 waypoint markers"},
  };
  EXPECT_EQ(CheckWayPointMarkers(positions, 2), expected);
  // With no markers to place, even the empty entry is long enough.
  EXPECT_TRUE(CheckWayPointMarkers(positions, 0).empty());
}

// What a careless editor or a damaged download can hand the loader: each file must come
// back as an error naming the file and the JSON path, never as a crash, a hang, a huge
// allocation or a level that cannot be won.
struct HostileCase {
  // Shown by the trace when the case fails.
  const char* name;
  std::string file;
  std::string text;
  std::string path;     // the error's path starts with it
  std::string message;  // and its message holds this
};

// Each step opens an object and a list inside it, so the JSON nests twice as deep as `depth`.
// Nested(2) is an object whose children list holds one object with an empty children list. The
// closing half has to run just as often, so that the depth is the one thing wrong with the text.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({ "name": "x", "children": [)";
  for (int i = 0; i < depth; ++i) text += "] }";
  return text;
}

// The numbers are passed as text so that a case can write values that no float or double holds.
// 1e39 fits a double but lies beyond the largest float, about 3.4e38, so it is reported at its
// field. 1e400 is beyond a double too and already fails in the JSON parser, which is why that case
// has an empty path.
std::string Configurations(const std::string& speed, const std::string& acceleration,
                           const std::string& offset = "10") {
  return R"({ "format": 1, "maxSpeed": )" + speed + R"(, "acceleration": )" + acceleration +
         R"(, "bodyColors": [[1, 0, 0, 1]], "collisionData": [ { "easeFunction": "QuadOut",
         "duration": 0.1, "offset": )" +
         offset + " } ] }";
}

// Like Car, but the coordinates are text, so a case writes the digits at the ends of the int range
// exactly as they stand in the file.
std::string CarAt(const std::string& x, const std::string& y, int angle = 0) {
  return R"({ "kind": "car_2", "position": [)" + x + ", " + y + R"(], "angle": )" +
         std::to_string(angle) + " }";
}

// The two empty levels meet the minimum and use no car, so the size is what gets reported. The
// value 46341 is chosen because its square, 2147488281, is just past the largest int, 2147483647:
// a limit tested on the int product of both sides would overflow.
std::string CarKind(const std::string& size) {
  return R"({ "format": 1, "obstacles": [], "levels": [{}, {}], "movableObjects": [
            { "name": "car", "size": )" +
         size + R"(, "prefab": "a" } ] })";
}

// Many of the sizes sit right at a limit: 101 columns where 100 are allowed, 201 cars where 200
// are, a reward of 1000000001 coins. The 201 cars all stand on one cell, so the case also needs
// the count to be reported ahead of the overlaps.
std::vector<HostileCase> HostileCases() {
  const std::string db(kLevelDatabaseFile);
  const std::string config(kGameConfigurationsFile);
  const std::string car0 = "/levels/0/movableObjects/0";
  const std::string outside = ", outside the 4x6 grid";
  // The cell cases need the footprint worked out in more than an int. A car at row -2147483648
  // facing 180 reaches row -2147483649, which an int cannot hold, and the message has to name that
  // row. 8388608 is 2 to the power 23, from which a float can no longer hold halves, so a
  // footprint turned in floats could land on the wrong cell.
  return {
      {"object tree 3000 deep", db, Database(R"([ { "tree": )" + Nested(3000) + " }, {} ])"),
       "/levels/0/tree/children/0/children/0", "nest deeper than 128 levels"},
      {"lists 100000 deep", db, "{ \"format\": 1, \"levels\": " + std::string(100000, '['), "",
       "nest deeper than 128 levels"},
      {"car at the last row an int holds", db, OneLevel("", CarAt("0", "2147483647")), car0,
       "covers cell [0, 2147483647]" + outside},
      {"car at the last cell an int holds", db, OneLevel("", CarAt("2147483647", "2147483647")),
       car0, "covers cell [2147483647, 2147483647]" + outside},
      {"car turned round at the first cell an int holds", db,
       OneLevel("", CarAt("-2147483648", "-2147483648", 180)), car0,
       "covers cell [-2147483648, -2147483649]" + outside},
      {"car past float precision", db, OneLevel("", CarAt("8388608", "1")), car0,
       "covers cell [8388608, 1]" + outside},
      {"car kind a billion cells long", db, CarKind("[1, 1073741824]"), "/movableObjects/0/size",
       "a footprint is at most 100 cells each way, found [1, 1073741824]"},
      {"car kind as wide as an int squared holds", db, CarKind("[46341, 46341]"),
       "/movableObjects/0/size", "a footprint is at most 100 cells each way"},
      {"lot as wide as an int squared holds", db, Database(R"([ { "size": [46341, 46341] }, {} ])"),
       "/levels/0/size", "a level is at most 100 columns by 100 rows, found [46341, 46341]"},
      {"lot one column too wide", db, Database(R"([ { "size": [101, 5] }, {} ])"), "/levels/0/size",
       "at most 100 columns"},
      {"too many cars", db,
       Database(R"([ { "size": [100, 100], "movableObjects": )" + Repeat(CarAt("0", "0"), 201) +
                " }, {} ]"),
       "/levels/0/movableObjects", "a level holds at most 200 cars, found 201"},
      {"speed past the float range", config, Configurations("1e39", "40"), "/maxSpeed",
       "beyond the range"},
      {"acceleration past the double range", config, Configurations("20", "1e400"), "",
       "number overflow parsing '1e400'"},
      {"acceleration past the float range", config, Configurations("20", "1e39"), "/acceleration",
       "beyond the range"},
      {"speed of zero", config, Configurations("0", "40"), "/maxSpeed", "must be above 0"},
      {"speed below zero", config, Configurations("-20", "40"), "/maxSpeed", "must be above 0"},
      {"tilt offset past the float range", config, Configurations("20", "40", "-3.5e38"),
       "/collisionData/0/offset", "beyond the range"},
      {"waypoint past the float range", std::string(kWayPointPosFile),
       R"({ "format": 1, "_Levels": [ { "cube_Pos": [[0, 1e39, 0]] } ] })",
       "/_Levels/0/cube_Pos/0/1", "beyond the range"},
      {"reward past what a balance holds", std::string(kLevelsRewardFile),
       Rewards(33, "1000000001"), "/Level_Reward/0", "a reward is at most 1000000000 coins"},
      {"move budget an int's largest", std::string(kBonusLevelTriesFile),
       R"({ "format": 1, "NumbrOfTries": [12, 2147483647] })", "/NumbrOfTries/1",
       "a move budget is at most 1000000000 moves"},
      // The second level's size: two lists and an object deep, after a list of records.
      {"key written twice", db,
       Database(R"([ { "size": [4, 6], "movableObjects": [)" + Car(0, 0, 0) +
                R"(] }, { "size": [3, 3], "obstacles": [], "size": [9, 9] } ])"),
       "/levels/1/size", "the key \"size\" is written twice in this object; keep one"},
      {"key written twice in a kind", db,
       R"({ "format": 1, "movableObjects": [ { "name": "car_2", "size": [1, 2],
          "prefab": "car_2", "name": "car_3" } ], "obstacles": [], "levels": [{}, {}] })",
       "/movableObjects/0/name", "\"name\" is written twice"},
  };
}

// Matches more loosely than the broken-file test: the path by its beginning and the message by a
// part of it, as the full path of a deep tree would be unwieldy. An empty expected path therefore
// accepts whatever path is reported. The texts are handed over in memory, without a directory.
TEST(LevelAssetsLoaderTest, HostileFilesAreRefusedWithFileAndPath) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    AssetTexts files;
    for (auto& [name, text] : ValidFiles()) files[name] = text;
    files[c.file] = c.text;
    const LevelAssetsLoadResult result = LoadLevelAssetsFromTexts(files);
    EXPECT_EQ(result.assets, nullptr);
    ASSERT_FALSE(result.errors.empty());
    // Refers into `result`, which lives to the end of this round; the assertion above makes sure
    // that there is a first error.
    const AssetProblem& error = result.errors.front();
    EXPECT_EQ(error.file, c.file);
    EXPECT_TRUE(error.path.starts_with(c.path)) << error.Format();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Format();
  }
}

// The same checks apply without a directory. A key missing from the map counts as a missing file
// and gives the same message as on disk, and with the other texts valid it is the sole error.
TEST(LevelAssetsLoaderTest, TextsInMemoryLoadLikeFiles) {
  AssetTexts files;
  for (auto& [name, text] : ValidFiles()) files[name] = text;
  EXPECT_TRUE(LoadLevelAssetsFromTexts(files).ok());
  files.erase(std::string(kWayPointPosFile));
  const LevelAssetsLoadResult missing = LoadLevelAssetsFromTexts(files);
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0].Format(),
            std::string(kWayPointPosFile) + ": missing: the assets directory has no such file");
}

// Runs on the real assets, so editing a level can fail it: every level in the database has to turn
// into a solver model and be solved.
TEST(ShippedAssetsTest, LoadWithoutErrorsAndEveryLevelCanBeCleared) {
  const LevelAssetsLoadResult result = LoadLevelAssets(UNPARK_DEFAULT_ASSETS);
  // Lists all the problems before the assertion below ends the test, so one run shows everything
  // that has to be mended in the assets.
  for (const AssetProblem& problem : result.errors) ADD_FAILURE() << problem.Format();
  ASSERT_TRUE(result.ok());
  const LevelDatabase& database = result.assets->levelDatabase;
  for (int i = 0; i < database.LevelsCount(); ++i) {
    // Won by the fewest swipes, shuffles and all; the level tools check the rest.
    std::vector<std::string> errors;
    const std::optional<LotModel> model = LotModel::FromLevel(*database.GetLevel(i), errors);
    // Stops before the empty optional would be dereferenced in the next line.
    ASSERT_TRUE(model.has_value()) << "level " << i;
    EXPECT_TRUE(LotSolver::Solve(*model).solved) << "level " << i;
  }
  // Each shipped waypoint entry needs at least four positions.
  EXPECT_TRUE(CheckWayPointMarkers(result.assets->wayPointPos, 4).empty());
}

}  // namespace
}  // namespace unpark
