/*
 * Checks the script language in two halves: text parsed into commands, and commands run against a
 * fake game. Parsing tests look at the fields, the line numbers and the error texts. Running tests
 * drive a ScriptRunner over FakeHost, which counts frames, records pointer events and button
 * presses, and moves cars out of a small lot. Time is counted in frames of a sixtieth of a second,
 * so the expected numbers are exact and no test waits on a real clock. The autoplay tests use the
 * same fake lot, with its cars, blocked cells and input delay set up before the run.
 */
#include "game/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/script_host.h"
#include "game/script_runner.h"
#include "platform/log/debug_log.h"

namespace unpark {
namespace {

// ---- Parsing -------------------------------------------------------------------------

TEST(ScriptParseTest, ReadsEveryCommandAndSkipsBlankAndCommentLines) {
  // Seventeen lines, of which two are comments and one is blank, leave fourteen commands. The wait
  // line has outer spaces and a carriage return, and the last line has no newline, so both kinds
  // of ending are covered.
  const auto parsed = ParseScript(
      "# a comment\n"
      "\n"
      "frames 3\n"
      "  wait 0.5  \r\n"
      "press play\n"
      "tap 10 20.5\n"
      "drag 1 2 3 4\n"
      "drag 1 2 3 4 0.5\n"
      "swipe 2 left\n"
      "   # indented comment\n"
      "autoplay\n"
      "state\n"
      "background\n"
      "foreground\n"
      "expect Level  5 # not a comment\n"
      "back\n"
      "quit");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().Format();
  const auto& c = parsed.commands;
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[0].kind, ScriptCommandKind::kFrames);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].count, 3);
  EXPECT_EQ(c[1].kind, ScriptCommandKind::kWait);
  EXPECT_FLOAT_EQ(c[1].seconds, 0.5f);
  EXPECT_EQ(c[2].text, "play");
  EXPECT_EQ(c[3].from, Vec2(10.0f, 20.5f));
  EXPECT_EQ(c[4].from, Vec2(1.0f, 2.0f));
  EXPECT_EQ(c[4].to, Vec2(3.0f, 4.0f));
  EXPECT_FLOAT_EQ(c[4].seconds, ScriptCommand::kDefaultDragSeconds);
  EXPECT_FLOAT_EQ(c[5].seconds, 0.5f);
  EXPECT_EQ(c[6].kind, ScriptCommandKind::kSwipe);
  EXPECT_EQ(c[6].count, 2);
  EXPECT_EQ(c[6].direction, ScreenDirection::kLeft);
  EXPECT_EQ(c[7].kind, ScriptCommandKind::kAutoplay);
  EXPECT_EQ(c[7].line, 11);
  EXPECT_EQ(c[8].kind, ScriptCommandKind::kState);
  EXPECT_EQ(c[9].kind, ScriptCommandKind::kBackground);
  EXPECT_EQ(c[10].kind, ScriptCommandKind::kForeground);
  EXPECT_EQ(c[11].kind, ScriptCommandKind::kExpect);
  // The text of expect is taken as written to the end of the line: the double space stays and the
  // # starts no comment.
  EXPECT_EQ(c[11].text, "Level  5 # not a comment");
  EXPECT_EQ(c[12].kind, ScriptCommandKind::kBack);
  EXPECT_EQ(c[13].kind, ScriptCommandKind::kQuit);
  EXPECT_EQ(c[13].line, 17);
}

// One malformed line and part of the error it must give. Matching a fragment leaves the rest of
// the wording free to change.
struct BadLine {
  const char* line;
  const char* message;  // a fragment of the error
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << "line " << c.line;
}

class ScriptParseErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseErrorTest, ReportsTheLineNumberAndWhatIsWrong) {
  const auto parsed =
      ParseScript(std::string("# start\n\nframes 1\n") + GetParam().line + "\nquit\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].line, 4);
  EXPECT_NE(parsed.errors[0].message.find(GetParam().message), std::string::npos)
      << parsed.errors[0].message;
  // rfind with position 0 can match only at the start, so this is a starts-with check.
  EXPECT_EQ(parsed.errors[0].Format().rfind("line 4: ", 0), 0u);
}

// The cases cover unknown and wrongly capitalised commands, too few or too many arguments, numbers
// with trailing letters, and values out of range. An infinite wait is refused although it reads as
// a number, and an expect followed only by spaces counts as having no text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseErrorTest,
    ::testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""}, BadLine{"Frames 3", "unknown command"},
        BadLine{"frames", "frames N"}, BadLine{"frames -1", "not a whole number"},
        BadLine{"frames 2.5", "not a whole number"}, BadLine{"frames 1 2", "frames N"},
        BadLine{"wait soon", "not a number of seconds"},
        BadLine{"wait -0.5", "not a number of seconds"},
        BadLine{"wait inf", "not a number of seconds"}, BadLine{"press", "press NAME"},
        BadLine{"press play now", "press NAME"}, BadLine{"tap 10", "tap X Y"},
        BadLine{"tap 10 y", "\"y\" is not a number"}, BadLine{"drag 1 2 3", "drag X1 Y1 X2 Y2 [S]"},
        BadLine{"drag 1 2 3 4x", "\"4x\" is not a number"},
        BadLine{"drag 1 2 3 4 0", "seconds > 0"}, BadLine{"swipe 0", "swipe CAR"},
        BadLine{"swipe -1 up", "not a car index"},
        BadLine{"swipe 0 north", "not one of up, down, left, right"},
        BadLine{"tap-move 0", "tap-move CAR up|down|left|right"},
        BadLine{"tap-move x up", "tap-move: \"x\" is not a car index"},
        BadLine{"zoom", "zoom F [X Y]"}, BadLine{"zoom 0", "not a number > 0"},
        BadLine{"zoom -2", "not a number > 0"}, BadLine{"zoom 2 10", "zoom F [X Y]"},
        BadLine{"zoom 2 10 y", "\"y\" is not a number"}, BadLine{"pan 5", "pan DX DY"},
        BadLine{"expect   ", "expect TEXT"}, BadLine{"state now", "expected \"state\""},
        BadLine{"quit 0", "expected \"quit\""}));

// Zoom reuses the general command fields: its factor is in seconds, and count is 1 when a point
// was given and 0 when not. Code handling a zoom must look at count before it trusts from.
TEST(ScriptParseTest, ZoomNamesItsPointOrTakesTheMiddle) {
  const auto parsed = ParseScript("zoom 2.5\nzoom 0.5 100 200\npan -30 40\n");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().Format();
  const auto& c = parsed.commands;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind, ScriptCommandKind::kZoom);
  EXPECT_FLOAT_EQ(c[0].seconds, 2.5f);
  EXPECT_EQ(c[0].count, 0);
  EXPECT_EQ(c[1].count, 1);
  EXPECT_EQ(c[1].from, Vec2(100.0f, 200.0f));
  EXPECT_EQ(c[2].kind, ScriptCommandKind::kPan);
  EXPECT_EQ(c[2].from, Vec2(-30.0f, 40.0f));
}

TEST(ScriptParseTest, ReportsEveryBadLineAndKeepsTheGoodOnes) {
  const auto parsed = ParseScript("frames x\nframes 2\nwait\n\ntap 1\n");
  ASSERT_EQ(parsed.errors.size(), 3u);
  EXPECT_EQ(parsed.errors[0].line, 1);
  EXPECT_EQ(parsed.errors[1].line, 3);
  EXPECT_EQ(parsed.errors[2].line, 5);
  ASSERT_EQ(parsed.commands.size(), 1u);
  EXPECT_EQ(parsed.commands[0].line, 2);
}

// ---- Running on a fake game ----------------------------------------------------------

enum class Pointer { kDown, kDrag, kUp };

struct PointerEvent {
  Pointer type;
  Vec2 at;
  int frame;  // frames run before the event was sent
};

// A lot of cars in a row. A car swiped far enough toward its exit starts leaving a few
// frames later and is gone a while after; any other swipe leaves it parked.
struct FakeCar {
  PlannerCar car;
  ScreenDirection exit;
  // Set once by ApplySwipe and never moved afterwards; -1 means no swipe has taken yet.
  int leavesAt = -1;  // frame at which it starts leaving, once swiped the right way
};

// A game reduced to what the runner can see. Frames advance only through RunFrame, so a test can
// set frame back to 0 to replay something tied to a frame number. System events share the pressed
// list with the buttons, in angle brackets, which keeps their order checkable.
class FakeHost : public ScriptHost {
 public:
  static constexpr int kStartLeaving = 5;
  static constexpr int kGone = 40;

  // The frame number goes up first, so the first call is frame 1 and a line with logAt 2 is logged
  // during the second call. A car whose swipe takes at frame 10 is marked finishing at frame 15
  // and removed at frame 55.
  void RunFrame() override {
    ++frame;
    if (frame == logAt) Debug::Log(logLine);
    for (FakeCar& fake : cars) {
      if (fake.leavesAt >= 0 && frame >= fake.leavesAt) fake.car.finishing = true;
    }
    std::erase_if(cars,
                  [&](const FakeCar& f) { return f.leavesAt >= 0 && frame >= f.leavesAt + kGone; });
    // Indices must match positions in the vector, because CarScreenPoint and ApplySwipe look cars
    // up by position. When car 0 leaves, car 1 becomes car 0 and its screen point moves with it.
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i].car.index = static_cast<int>(i);
  }
  // "hidden" is listed here but refused by PressButton, which lets a test tell an unknown button
  // from one that cannot be pressed now.
  std::vector<std::string> ButtonNames() const override { return {"play", "next", "hidden"}; }
  bool PressButton(std::string_view name) override {
    if (name != "play" && name != "next") return false;
    pressed.emplace_back(name);
    return true;
  }
  void PointerDown(Vec2 screen) override {
    events.push_back({Pointer::kDown, screen, frame});
    pressAt = screen;
  }
  // The swipe is judged on every move, measured from the press, so a car can react before the
  // pointer is released.
  void PointerDrag(Vec2 screen) override {
    events.push_back({Pointer::kDrag, screen, frame});
    ApplySwipe(screen - pressAt);
  }
  void PointerUp(Vec2 screen) override { events.push_back({Pointer::kUp, screen, frame}); }
  int LiveCarCount() const override { return static_cast<int>(cars.size()); }
  std::optional<Vec2> CarScreenPoint(int index) const override {
    if (index < 0 || index >= LiveCarCount()) return std::nullopt;
    return ScreenPointOf(index);
  }
  Vec2 ScreenSize() const override { return {1080.0f, 1920.0f}; }
  std::string StateJson() const override { return "{\"level\":3}"; }
  // Reads the counter before lowering it: with a value of 1 the first call returns true and the
  // second false. With the default 0 the first call already asks to leave.
  bool Back() override {
    pressed.emplace_back("<back>");
    return backsBeforeLeaving-- > 0;
  }
  void AppBackground() override { pressed.emplace_back("<background>"); }
  void AppForeground() override { pressed.emplace_back("<foreground>"); }
  std::vector<PlannerCar> PlannerCars() const override {
    std::vector<PlannerCar> out;
    for (const FakeCar& fake : cars) out.push_back(fake.car);
    return out;
  }
  std::vector<Vec2Int> BlockedCells() const override { return blocked; }
  std::vector<Vec2Int> MovingCells() const override { return {}; }
  Vec2Int LevelSize() const override { return {6, 6}; }
  // An empty lot reads as won or idle from the start, so a test that adds no car has no level in
  // play.
  bool LevelWonOrIdle() const override { return cars.empty(); }
  bool InputEnabled() const override { return frame >= inputOpensAt; }

  // A car standing upright (along z) in column `column`, rows 2 and 3, leaving by `exit`.
  void AddCar(int column, ScreenDirection exit) {
    // The index is the present number of cars, which is also the position the new car takes in the
    // vector.
    PlannerCar car{static_cast<int>(cars.size()), {1, 2}, {column, 2}, 0, false, true, {}};
    cars.push_back({car, exit});
  }
  // Cars sit 100 pixels apart, so car 1 is at (200, 500). This depends on the index alone, not on
  // the column given to AddCar.
  static Vec2 ScreenPointOf(int index) { return {100.0f + 100.0f * index, 500.0f}; }

  int frame = 0;
  int inputOpensAt = 0;
  int logAt = -1;
  int backsBeforeLeaving = 0;
  std::string logLine;
  std::vector<PointerEvent> events;
  std::vector<std::string> pressed;
  std::vector<FakeCar> cars;
  std::vector<Vec2Int> blocked;

 private:
  // A swipe takes only when input is open, the pointer has moved more than 50 pixels, the press
  // was within a pixel of the car's point, and the direction is within about 8 degrees of the
  // exit. The length check comes before normalize, which would otherwise divide by zero on an
  // unmoved pointer.
  void ApplySwipe(Vec2 moved) {
    if (!InputEnabled() || glm::length(moved) <= 50.0f) return;
    for (std::size_t i = 0; i < cars.size(); ++i) {
      if (glm::length(ScreenPointOf(static_cast<int>(i)) - pressAt) > 1.0f) continue;
      FakeCar& fake = cars[i];
      const Vec2 want = ScreenDirectionVector(fake.exit);
      // A car already on its way keeps its first leaving frame; without this test every further
      // move of the same drag would push it back.
      if (fake.leavesAt < 0 && glm::dot(glm::normalize(moved), want) > 0.99f)
        fake.leavesAt = frame + kStartLeaving;
    }
  }
  // Set by PointerDown; both the car hit and the swipe length are measured from it.
  Vec2 pressAt{0.0f};
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
  // parse error the test is marked failed, but the commands that did parse still run.
  ScriptOutcome RunScript(const std::string& text) {
    const auto parsed = ParseScript(text);
    EXPECT_TRUE(parsed.ok()) << parsed.errors.front().Format();
    return runner.Run(parsed.commands);
  }

  FakeHost host;
  LogCapture log;
  std::ostringstream out;
  // Declared last because members are built in order and destroyed in reverse: the host, log and
  // stream exist before the runner and outlast it.
  ScriptRunner runner{host, log, out};
};

TEST_F(ScriptRunnerTest, FramesAndWaitRunWholeFramesAtSixtyASecond) {
  EXPECT_EQ(RunScript("frames 3").status, ScriptStatus::kFinished);
  EXPECT_EQ(host.frame, 3);
  RunScript("wait 0.5\nframes 0\nwait 0");
  // 3 frames from before, 30 for half a second, and none for the two zero commands.
  EXPECT_EQ(host.frame, 33);
  RunScript("wait 0.01");  // 0.6 of a frame rounds to one
  EXPECT_EQ(host.frame, 34);
  EXPECT_EQ(runner.FramesRun(), 34);
}

TEST_F(ScriptRunnerTest, DragPressesMovesOncePerFrameAlongTheLineAndReleases) {
  // 0.1 s is 6 frames, so the 120 by 60 line is cut into steps of 20 by 10. With the press and the
  // release that makes 8 events. The press comes at frame 0, the moves at frames 1 to 6, the
  // release at frame 7, and one more frame runs after it.
  RunScript("drag 0 0 120 60 0.1");
  ASSERT_EQ(host.events.size(), 8u);
  EXPECT_EQ(host.events.front().type, Pointer::kDown);
  EXPECT_EQ(host.events.front().at, Vec2(0.0f, 0.0f));
  EXPECT_EQ(host.events.front().frame, 0);
  for (int i = 1; i <= 6; ++i) {
    const PointerEvent& e = host.events[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.type, Pointer::kDrag);
    EXPECT_EQ(e.frame, i);  // one frame after the press, then one a frame
    EXPECT_NEAR(e.at.x, 20.0f * static_cast<float>(i), 1e-4f);
    EXPECT_NEAR(e.at.y, 10.0f * static_cast<float>(i), 1e-4f);
  }
  EXPECT_EQ(host.events.back().type, Pointer::kUp);
  EXPECT_EQ(host.events.back().at, Vec2(120.0f, 60.0f));
  EXPECT_EQ(host.events.back().frame, 7);
  EXPECT_EQ(host.frame, 8);
}

// A fifth of a second at sixty frames is 12 moves. A tap sends no move at all, and its release
// comes one frame after its press.
TEST_F(ScriptRunnerTest, DragTakesADefaultOfAFifthOfASecondAndTapIsAPressAndARelease) {
  RunScript("drag 0 0 0 100");
  EXPECT_EQ(std::count_if(host.events.begin(), host.events.end(),
                          [](const PointerEvent& e) { return e.type == Pointer::kDrag; }),
            12);
  host.events.clear();
  RunScript("tap 5 6");
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0].type, Pointer::kDown);
  EXPECT_EQ(host.events[1].type, Pointer::kUp);
  EXPECT_EQ(host.events[1].at, Vec2(5.0f, 6.0f));
  EXPECT_EQ(host.events[1].frame, host.events[0].frame + 1);
}

// A direction word and where the pointer must be released.
struct SwipeCase {
  const char* direction;
  Vec2 end;  // from the car's screen point (200, 500)
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << c.direction;
}

// ScriptRunnerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScriptSwipeTest : public ScriptRunnerTest, public ::testing::WithParamInterface<SwipeCase> {};

// Two cars stand in the lot and the second is swiped, so a runner that ignored the index would
// press at (100, 500) and fail.
TEST_P(ScriptSwipeTest, DragsAHundredAndTwentyPixelsFromTheCar) {
  host.AddCar(0, ScreenDirection::kUp);
  host.AddCar(1, ScreenDirection::kUp);
  ASSERT_EQ(RunScript(std::string("swipe 1 ") + GetParam().direction).status,
            ScriptStatus::kFinished);
  ASSERT_GE(host.events.size(), 3u);
  EXPECT_EQ(host.events.front().at, Vec2(200.0f, 500.0f));
  EXPECT_EQ(host.events.back().at, GetParam().end);
  EXPECT_EQ(host.events.size(), 14u);  // a press, 12 drags, a release
}

// Up adds to y and down takes from it: screen y grows upward, so up from 500 ends at 620.
INSTANTIATE_TEST_SUITE_P(Directions, ScriptSwipeTest,
                         ::testing::Values(SwipeCase{"up", {200.0f, 620.0f}},
                                           SwipeCase{"down", {200.0f, 380.0f}},
                                           SwipeCase{"left", {80.0f, 500.0f}},
                                           SwipeCase{"right", {320.0f, 500.0f}}));

// Naming something that does not exist is kError, while a known button that refuses the press is
// kFailed. Either one ends the script at its line, so the frames 5 after the bad press never runs.
TEST_F(ScriptRunnerTest, UnknownButtonsAndMissingCarsStopWithTheirLine) {
  ScriptOutcome outcome = RunScript("press play\n\npress settings\nframes 5");
  EXPECT_EQ(outcome.status, ScriptStatus::kError);
  EXPECT_EQ(outcome.line, 3);
  EXPECT_NE(outcome.message.find("unknown button \"settings\""), std::string::npos);
  EXPECT_NE(outcome.message.find("play next hidden"), std::string::npos);
  EXPECT_EQ(host.pressed, std::vector<std::string>{"play"});
  EXPECT_EQ(host.frame, 0);

  outcome = RunScript("press hidden");  // known, but not pressable now
  EXPECT_EQ(outcome.status, ScriptStatus::kFailed);
  EXPECT_NE(outcome.message.find("\"hidden\" cannot be pressed now"), std::string::npos);

  host.AddCar(0, ScreenDirection::kUp);
  outcome = RunScript("swipe 1 up");
  EXPECT_EQ(outcome.status, ScriptStatus::kError);
  EXPECT_EQ(outcome.line, 1);
  EXPECT_NE(outcome.message.find("no live car 1 (there are 1)"), std::string::npos);
  // The car is looked up before anything is pressed, so a failed swipe leaves no pointer held
  // down.
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ScriptRunnerTest, ExpectLooksOnlyAtLinesSinceThePreviousExpect) {
  host.logAt = 2;
  host.logLine = "[Level] FINISH 4";
  // Both words are in the same logged line. The first expect uses that line up, so the second
  // finds nothing new and fails.
  EXPECT_EQ(RunScript("frames 3\nexpect FINISH\nexpect Level").status, ScriptStatus::kFailed);
  // Back to 0 so that the run passes frame 2 and logs the line again.
  host.frame = 0;
  log.Clear();
  EXPECT_EQ(RunScript("frames 3\nexpect FINISH").status, ScriptStatus::kFinished);

  host.frame = 0;
  // One frame stops short of frame 2, so nothing is logged, and the line from the previous run was
  // already used by its expect.
  const ScriptOutcome outcome = RunScript("frames 1\nexpect FINISH\nquit");
  EXPECT_EQ(outcome.status, ScriptStatus::kFailed);
  EXPECT_EQ(outcome.line, 2);
  EXPECT_NE(outcome.message.find("\"FINISH\""), std::string::npos);
}

// Log lines must not pile up over a long script, yet dropping them must not change what an expect
// finds. Each part below checks one side of that.
TEST_F(ScriptRunnerTest, KeepsOnlyTheLinesItsExpectsCanStillFind) {
  host.logAt = 2;
  host.logLine = "noise";
  Debug::Log("FINISH before the script");
  EXPECT_EQ(RunScript("frames 3").status, ScriptStatus::kFinished);
  EXPECT_TRUE(log.Lines().empty()) << "a script without expects holds no line";

  host.frame = 0;
  Debug::Log("FINISH before the script");
  for (int i = 0; i < 1000; ++i) Debug::Log("FINISH " + std::to_string(i));
  // The noise is logged at frame 2, before the first expect. The second frames command runs frames
  // 4 to 6 and logs nothing, so the last expect has no line to find.
  EXPECT_EQ(RunScript("frames 3\nexpect FINISH\nframes 3\nexpect noise").status,
            ScriptStatus::kFailed)
      << "expect still looks only at lines since the previous one";
  EXPECT_TRUE(log.Lines().empty());

  host.frame = 0;
  Debug::Log("FINISH before the script");
  // Finding the noise moves the starting point past the earlier FINISH line, so the same text that
  // would match a first expect is out of reach for the second.
  EXPECT_EQ(RunScript("frames 3\nexpect noise\nexpect FINISH").status, ScriptStatus::kFailed);
  host.frame = 0;
  Debug::Log("FINISH before the script");
  EXPECT_EQ(RunScript("frames 3\nexpect FINISH").status, ScriptStatus::kFinished)
      << "lines from before the script count for the first expect";
}

TEST_F(ScriptRunnerTest, QuitStopsTheScriptAndStatePrintsOneLine) {
  const ScriptOutcome outcome = RunScript("state\nbackground\nforeground\nquit\nframes 10");
  EXPECT_EQ(outcome.status, ScriptStatus::kQuit);
  EXPECT_EQ(outcome.line, 4);
  EXPECT_EQ(host.frame, 0);
  EXPECT_EQ(out.str(), "STATE {\"level\":3}\n");
  EXPECT_EQ(host.pressed, (std::vector<std::string>{"<background>", "<foreground>"}));
}

TEST_F(ScriptRunnerTest, BackGoesOnUntilTheGameAsksToBeLeft) {
  host.backsBeforeLeaving = 1;
  const ScriptOutcome outcome = RunScript("back\nframes 1\nback\nframes 10");
  EXPECT_EQ(outcome.status, ScriptStatus::kQuit);
  EXPECT_EQ(outcome.line, 3);
  EXPECT_EQ(host.frame, 1);
  EXPECT_EQ(host.pressed, (std::vector<std::string>{"<back>", "<back>"}));
}

// The runner is given the flag's address, so the flag must live as long as scripts are run. Once
// it is set, the next script stops on its first line with the frame count still at 2.
TEST_F(ScriptRunnerTest, AnInterruptStopsBeforeTheNextFrame) {
  std::atomic<bool> stop{false};
  runner.SetInterruptFlag(&stop);
  RunScript("frames 2");
  stop = true;
  const ScriptOutcome outcome = RunScript("frames 2\nframes 3");
  EXPECT_EQ(outcome.status, ScriptStatus::kInterrupted);
  EXPECT_EQ(outcome.line, 1);
  EXPECT_EQ(host.frame, 2);
}

// ---- Autoplay on the fake lot --------------------------------------------------------

TEST_F(ScriptRunnerTest, AutoplayWaitsForInputThenSwipesEveryCarOut) {
  host.inputOpensAt = 60;
  host.AddCar(0, ScreenDirection::kUp);
  host.AddCar(2, ScreenDirection::kUp);
  host.AddCar(4, ScreenDirection::kUp);
  const AutoplayResult result = runner.Autoplay();
  EXPECT_TRUE(result.won) << result.message;
  EXPECT_EQ(result.moves, 3);
  EXPECT_TRUE(host.cars.empty());
  ASSERT_FALSE(host.events.empty());
  EXPECT_GE(host.events.front().frame, 60);
}

// The column is clear both ways, so the lot gives no hint which way the car will go. The failed
// swipe up counts as a move too, hence 2 moves for one car.
TEST_F(ScriptRunnerTest, AutoplayTriesTheOtherSenseWhenASwipeDoesNotTake) {
  host.AddCar(0, ScreenDirection::kDown);  // free both ways, but only down takes
  runner.SetAutoplayLimits({10.0f, 1.0f, 30.0f});
  const AutoplayResult result = runner.Autoplay();
  EXPECT_TRUE(result.won) << result.message;
  EXPECT_EQ(result.moves, 2);
}

TEST_F(ScriptRunnerTest, AutoplayGivesUpWithAClearMessage) {
  host.AddCar(0, ScreenDirection::kUp);
  // The car stands on rows 2 and 3 of a 6 by 6 lot, so it has a free cell on each side but can
  // never get out.
  host.blocked = {{0, 0}, {0, 5}};  // walled in at both ends of its column
  runner.SetAutoplayLimits({10.0f, 1.0f, 5.0f});
  const ScriptOutcome outcome = RunScript("# win it\nautoplay");
  EXPECT_EQ(outcome.status, ScriptStatus::kFailed);
  EXPECT_EQ(outcome.line, 2);
  EXPECT_NE(outcome.message.find("gave up after 5 s with 1 cars still in the lot"),
            std::string::npos)
      << outcome.message;
  // The 5 second limit at sixty frames a second gives exactly 300 frames.
  EXPECT_EQ(host.frame, 300);
}

// Input is open from frame 0 but there are no cars, so the lot reads as idle. Autoplay must report
// that as a failure once its first limit, 2 s, has passed, and not take the empty lot for a win.
TEST_F(ScriptRunnerTest, AutoplayFailsWhenNoLevelIsInPlay) {
  runner.SetAutoplayLimits({2.0f, 1.0f, 5.0f});
  const AutoplayResult result = runner.Autoplay();
  EXPECT_FALSE(result.won);
  EXPECT_EQ(result.message, "no level became playable within 2 s");
}

}  // namespace
}  // namespace unpark
