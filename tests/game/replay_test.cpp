// Replays: a run recorded as it is played, then played again on a fresh scene from the
// recording alone, ends in the same state; a win's replay is saved, and the shelf keeps
// only the newest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/replay.h"
#include "game/replay_player.h"
#include "game/replay_shelf.h"
#include "game/script_flow_fixture.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/random/random.h"
#include "support/game_process.h"

namespace unpark {
namespace {

class ReplayTest : public ScriptFlowTest {
 protected:
  void SetUp() override { BuildGame(); }

  std::string TapOn(int car) {
    const std::optional<Vec2> at = game().CarScreenPoint(car);
    EXPECT_TRUE(at.has_value());
    const Vec2 point = at.value_or(Vec2(0.0f));
    return "tap " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
  }

  // Every live car swiped both ways, quickly: some drive off, some run into others.
  std::string SwipeEverything() {
    std::string lines;
    // From the last: a car that leaves moves only those after it down the list.
    for (int car = game().LiveCarCount() - 1; car >= 0; --car)
      lines += "swipe " + std::to_string(car) + " up\nframes 7\nswipe " + std::to_string(car) +
               " left\nframes 5\n";
    return lines;
  }

  int HitSounds() {
    int hits = 0;
    for (const auto& call : RecordingSoundPlayer::Of(game().scene())->Calls())
      if (call.name.find("horn") != std::string::npos || call.name.find("hit") != std::string::npos)
        ++hits;
    return hits;
  }

  // The recording so far, played on a scene of its own once this one is gone: the state
  // that replay ends in.
  std::string Replayed() {
    Replay recording = game().Recording();
    runner_.reset();
    build_ = {};
    ReplayPlayer player(std::move(recording));
    GameSceneBuild replayed = player.Build(UNPARK_DEFAULT_ASSETS);
    EXPECT_TRUE(replayed.ok());
    if (!replayed.ok()) return {};
    EXPECT_TRUE(player.Play(*replayed.scene));
    return replayed.scene->StateJson();
  }
};

// Mid-level, with cars still rolling and bouncing back, a booster used and the obstacles
// off the field: the replay stands exactly where the recording stood.
TEST_F(ReplayTest, AReplayEndsInTheStateOfItsRecording) {
  Random::SetSeed(7);  // whatever the source, the recording carries where it stood
  Run("wait 2\npress play\nwait 2\nautoplay\nwait 10\npress next\nwait 2\nautoplay\nwait 10\n"
      "press next\nwait 3\n");
  Run("press remove_obstacles\npress hammer\n" + TapOn(0) + "wait 0.6\n");
  Run(SwipeEverything() + "frames 3\n");
  EXPECT_GT(HitSounds(), 0) << "no car ran into anything";
  const std::string recorded = game().StateJson();
  EXPECT_NE(recorded.find("\"cars\":[{"), std::string::npos) << recorded;
  EXPECT_EQ(Replayed(), recorded);
}

// The recording goes through JSON and back unchanged; a damaged file says where.
TEST_F(ReplayTest, AReplayFileReadsBackAsWritten) {
  Run("wait 2\npress play\nwait 1\nswipe 0 up\nbackground\nforeground\nwait 0.5\n");
  const Replay& recording = game().Recording();
  std::string error;
  const std::optional<Replay> read = Replay::FromJson(recording.ToJson(), error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->events, recording.events);
  EXPECT_EQ(read->frames, recording.frames);
  EXPECT_EQ(read->prefs, recording.prefs);
  EXPECT_EQ(read->random, recording.random);
  EXPECT_EQ(read->screen, recording.screen);

  const struct {
    std::string text;
    std::string error;
  } damaged[] = {
      {"[1, 2", "is not JSON"},
      {R"({"version": 2})", "$.version: needs 1"},
      {R"({"version": 1, "level": "", "random": "", "prefs": {}, "frames": [[0, 3]],
           "events": []})",
       "$.frames[0][0]: a frame lasts at least one tick"},
      {R"({"version": 1, "level": "", "random": "", "prefs": {}, "frames": [],
           "events": [{"frame": 2, "kind": "jump"}]})",
       "$.events[0].kind: \"jump\" is no event a replay knows"},
      {R"({"version": 1, "level": "", "random": "", "prefs": {}, "frames": [],
           "events": [{"frame": 2, "kind": "back"}, {"frame": 1, "kind": "back"}]})",
       "$.events[1].frame: events go in frame order"},
      {R"({"version": 1, "level": "", "random": "", "prefs": {"a": 3}, "frames": [],
           "events": []})",
       "$.prefs.a: needs one of"},
  };
  for (const auto& c : damaged) {
    error.clear();
    EXPECT_FALSE(Replay::FromJson(c.text, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A random state that is none builds no scene, and says so.
  Replay broken = recording;
  broken.random = "12 13";
  runner_.reset();
  build_ = {};
  ReplayPlayer player(std::move(broken));
  const GameSceneBuild refused = player.Build(UNPARK_DEFAULT_ASSETS);
  EXPECT_FALSE(refused.ok());
}

// A win saves the run's replay; played back, it ends in the win's own state.
TEST_F(ReplayTest, AWinsReplayIsSavedAndPlaysToTheWin) {
  const test_support::GameProcess dir;
  game().KeepWinReplaysIn(dir.dir() / "replays", 20);
  Run("wait 2\npress play\nwait 2\nautoplay\n");
  ASSERT_FALSE(game().LastWinReplay().empty());
  std::string error;
  std::optional<Replay> saved = Replay::Load(game().LastWinReplay().string(), error);
  ASSERT_TRUE(saved.has_value()) << error;
  ASSERT_FALSE(saved->endState.empty());
  runner_.reset();
  build_ = {};
  ReplayPlayer player(std::move(*saved));
  GameSceneBuild replayed = player.Build(UNPARK_DEFAULT_ASSETS);
  ASSERT_TRUE(replayed.ok());
  ASSERT_TRUE(player.Play(*replayed.scene));
  EXPECT_EQ(replayed.scene->StateJson(), player.replay().endState);
}

TEST(ReplayShelfTest, KeepsTheNewestAndNumbersOnFromThem) {
  const test_support::GameProcess dir;
  const ReplayShelf shelf(dir.dir() / "replays", 3);
  Replay replay;
  std::string error;
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(shelf.Save(replay, error).empty()) << error;
  std::filesystem::create_directories(dir.dir() / "replays" / "replay-000099.json.d");
  const auto files = shelf.Files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.front().filename(), "replay-000003.json");
  EXPECT_EQ(files.back().filename(), "replay-000005.json");
  EXPECT_EQ(shelf.Save(replay, error).filename(), "replay-000006.json");

  // A data directory that cannot hold the folder loses the replay, not the game.
  const ReplayShelf blocked(dir.dir() / "replays" / "replay-000006.json" / "x", 3);
  error.clear();
  EXPECT_TRUE(blocked.Save(replay, error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace unpark

namespace unpark {
namespace {

// From the command line: a won level's replay from the data directory plays back to the
// same state; a damaged one is refused with status 2.
TEST(ReplayCommandTest, PlaysASavedReplayAndRefusesADamagedOne) {
  const test_support::GameProcess game;
  ASSERT_EQ(game.Run("wait 2\npress play\nwait 2\nautoplay\n"), 0);
  const std::filesystem::path replay = game.data() / "replays" / "replay-000001.json";
  ASSERT_TRUE(std::filesystem::exists(replay));
  const auto run = [](const std::filesystem::path& file) {
    const std::string command = "ALSOFT_DRIVERS=null '" + std::string(UNPARK_BINARY) +
                                "' --headless --replay '" + file.string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(replay), 0);
  const std::filesystem::path damaged = game.dir() / "damaged.json";
  std::ofstream(damaged) << "{\"version\": 1}";
  EXPECT_EQ(run(damaged), 2);
}

}  // namespace
}  // namespace unpark
