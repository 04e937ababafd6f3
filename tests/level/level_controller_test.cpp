/*
 * Drives LevelController through a built scene and checks how a level starts, how it is won or
 * replayed, and when leaving cars must wait for one another. Tests start a level, let scene time
 * pass with RunSeconds, and then look at the input lock, the spawned objects, the log and the win
 * panel. Cars are seldom driven: tests report them to MovableFinished themselves or put them on
 * the road in a made-up state. Much of the timing turns on the one second between the bounce-in
 * and the opening of input, so waits are picked to fall just before or after it.
 */
#include "level/level_controller.h"

#include <gtest/gtest.h>

#include "environment/win_panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <functional>
#include <string>
#include <vector>

#include "flow/flow_scene_fixture.h"
#include "platform/log/debug_log.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

using flow_test::RewardOf;
using GC = GameController;

// Gives its tests a started scene standing at level number 4, so a win moves the game on to 5.
class LevelControllerTest : public flow_test::FlowTest {
 protected:
  // The order matters: the base fixture is set up first, then the scene is built and started, and
  // the level numbers are set last, on the running game.
  void SetUp() override {
    FlowTest::SetUp();
    BuildScene();
    StartScene();
    GC::SetCurrentLevelId(4);
    GC::SetActualLevelId(4);
  }

  // Three upright two-cell cars side by side (columns 0, 2 and 4) and the cone.
  void UseThreeCarLevel() {
    // Works on a copy, so the added cars do not end up in the shared level database.
    level_ = *DatabaseLevel(4);
    level_.movableObjects.push_back({Car(2), {0, 2}, 0});
    level_.movableObjects.push_back({Car(2), {4, 2}, 0});
  }

  // A member rather than a local of the test, because the controller hands back the address of the
  // level it was started with, as the input lock test shows; the level has to outlive the frames
  // that run on it.
  Level level_;
};

// Reports the cars as gone by hand. Two of three must leave the level running; the third ends it,
// and reports after that must change nothing.
TEST_F(LevelControllerTest, TheLastCarLeavingEndsTheLevelOnce) {
  UseThreeCarLevel();
  LevelController::InitLevelWithLogo(level_);
  LevelController::LoadObstaclesAndCars();
  // Just past the one-second lock, so input is open and the cars are there to be collected.
  scene_->RunSeconds(1.1);
  const std::vector<MovableController*> cars = LiveCars();
  ASSERT_EQ(cars.size(), 3u);
  LogCapture log;
  LevelController::MovableFinished(cars[0]);
  LevelController::MovableFinished(cars[1]);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
  EXPECT_EQ(log.Count("FINISH"), 0);
  EXPECT_TRUE(InputOpen());

  LevelController::MovableFinished(cars[2]);
  // Reported again, or a car already gone: the level has ended already.
  LevelController::MovableFinished(cars[2]);
  LevelController::MovableFinished(cars[0]);
  EXPECT_EQ(log.Count("FINISH"), 1);
  EXPECT_TRUE(field_->EnvironmentWinPanel()->IsShown());
  EXPECT_EQ(field_->EnvironmentWinPanel()->winCanvasRect->sizeDelta, Vec2(level_.Size()) * 100.0f)
      << "laid out for the level won";
  EXPECT_EQ(GC::CurrentLevelId(), 5);
  EXPECT_FALSE(InputOpen());
  // The reward is the one of entry 5, the number after the level just won.
  EXPECT_EQ(GC::LastWin(), (LevelResult{4, 4, RewardOf(5)}));
  scene_->RunSeconds(1.0);
  EXPECT_EQ(LevelObjectsSpawner::ObstaclesCount(), 0) << "obstacles bounce out";
  EXPECT_EQ(LevelPoolHandler::PoolManagerOf(*scene_)->ActiveCount("Obstacle_0"), 0);
}

// With no car to leave, no report could ever end the level, so the win has to come from the
// opening of play. The checks at 0.9 and 1.1 seconds stand on either side of that moment, and two
// more seconds show that it does not repeat.
TEST_F(LevelControllerTest, ALotWithoutCarsIsWonWhenPlayOpens) {
  level_ = *DatabaseLevel(4);
  level_.movableObjects.clear();
  LevelController::InitLevelWithLogo(level_);
  LogCapture log;
  LevelController::LoadObstaclesAndCars();
  scene_->RunSeconds(0.9);
  EXPECT_EQ(log.Count("FINISH"), 0) << "not before the lot has come in";
  scene_->RunSeconds(0.2);
  EXPECT_EQ(log.Count("FINISH"), 1);
  EXPECT_TRUE(field_->EnvironmentWinPanel()->IsShown());
  EXPECT_EQ(GC::CurrentLevelId(), 5);
  scene_->RunSeconds(2.0);
  EXPECT_EQ(log.Count("FINISH"), 1);
}

// The length of the reward list decides the case: 33 entries include entry 6, while 6 entries end
// at index 5, so the win pays 0 coins and a message is logged.
struct RewardEntryCase {
  const char* name;
  int rewards;  // entries in the reward list
  int coins;
};

// May stay in the unnamed namespace, unlike a printer for a type from a header, because the case
// type is declared in the same one and googletest looks there.
void PrintTo(const RewardEntryCase& c, std::ostream* os) {
  *os << c.name;
}

// Derives from FlowTest directly, since LevelControllerTest would already have built a scene
// before the case could choose the number of rewards.
class RewardEntryTest : public flow_test::FlowTest,
                        public ::testing::WithParamInterface<RewardEntryCase> {};

TEST_P(RewardEntryTest, AWinAtLevelFiveShowsTheRewardOfEntrySix) {
  const RewardEntryCase c = GetParam();
  BuildScene({.levels = 33, .rewards = c.rewards});
  StartScene();
  PlayLevel(5);
  LogCapture log;
  WinLevel();
  ASSERT_TRUE(GC::LastWin());
  EXPECT_EQ(GC::LastWin()->reward, c.coins);
  EXPECT_EQ(screens_->Level_Reward_Text->text, std::to_string(c.coins));
  EXPECT_TRUE(log.Contains("Cash" + std::to_string(c.coins)));
  EXPECT_TRUE(log.Contains("Cash_000" + std::to_string(c.coins)));
  // Compares two truths: the message must be there when no coins are paid and must be absent
  // otherwise.
  EXPECT_EQ(log.ContainsFragment("No coin reward for level number 6"), c.coins == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardEntryTest,
                         ::testing::Values(RewardEntryCase{"Listed", 33, RewardOf(6)},
                                           RewardEntryCase{"Missing", 6, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// `start` holds one way into a level; `closesAtOnce` says whether that way locks the input until
// the lot has come in.
struct InputLockCase {
  const char* name;
  std::function<void(const Level&)> start;
  bool closesAtOnce;
};

void PrintTo(const InputLockCase& c, std::ostream* os) {
  *os << c.name;
}

class InputLockTest : public LevelControllerTest,
                      public ::testing::WithParamInterface<InputLockCase> {};

TEST_P(InputLockTest, InputOpensOneSecondAfterTheBounceInStarts) {
  const InputLockCase c = GetParam();
  // Opened first, so that a closed input afterwards can only come from the start under test.
  UITouchHandler::SetEnabled(true);
  const Level* before = TutorialController::TutorialLevel();
  // The tutorial must not already stand at level 6, or the later checks could not tell when it was
  // set up.
  ASSERT_NE(before, DatabaseLevel(6));
  c.start(*DatabaseLevel(6));
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(6));
  EXPECT_EQ(InputOpen(), !c.closesAtOnce);
  if (!c.closesAtOnce) {
    EXPECT_EQ(TutorialController::TutorialLevel(), DatabaseLevel(6)) << "set up at once";
    return;
  }
  // 0.95 and then 0.1 seconds put the checks at 0.95 and 1.05, close around the full second. The
  // tutorial has to wait for the same moment as the input.
  scene_->RunSeconds(0.95);
  EXPECT_FALSE(InputOpen());
  EXPECT_EQ(TutorialController::TutorialLevel(), before);
  scene_->RunSeconds(0.1);
  EXPECT_TRUE(InputOpen());
  EXPECT_EQ(TutorialController::TutorialLevel(), DatabaseLevel(6));
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeStarts, InputLockTest,
    ::testing::Values(
        InputLockCase{"WithTransition",
                      [](const Level& level) { LevelController::InitLevelWithTransition(level); },
                      true},
        InputLockCase{"FromTheStartScreen",
                      [](const Level& level) {
                        LevelController::InitLevelWithLogo(level);
                        LevelController::LoadObstaclesAndCars();
                      },
                      true},
        InputLockCase{"AtOnce", [](const Level& level) { LevelController::InitLevel(level); },
                      false}),
    [](const auto& param) { return std::string(param.param.name); });

// A level left within its lock (a skip, a restart): the lock of the level that follows
// runs its own full second, whatever the timer of the level left behind does.
TEST_F(LevelControllerTest, ALevelStartedWithinTheLastOnesLockWaitsItsOwnSecond) {
  const std::vector<std::pair<const char*, std::function<void(const Level&)>>> starts{
      {"with the transition",
       [](const Level& level) { LevelController::InitLevelWithTransition(level); }},
      {"from the start screen",
       [](const Level& level) {
         LevelController::InitLevelWithLogo(level);
         LevelController::LoadObstaclesAndCars();
       }},
  };
  // The first lock is half over when the next level starts, so its timer would fire 0.5 seconds
  // later. The check at 0.7 would catch input opened by it; the one at 1.05 shows that the new
  // lock still ends on time.
  for (const auto& [name, start] : starts) {
    SCOPED_TRACE(name);
    LevelController::InitLevelWithLogo(*DatabaseLevel(5));
    LevelController::LoadObstaclesAndCars();
    scene_->RunSeconds(0.5);
    start(*DatabaseLevel(6));
    scene_->RunSeconds(0.7);
    EXPECT_FALSE(InputOpen()) << "opened by the timer of the level left";
    scene_->RunSeconds(0.35);
    EXPECT_TRUE(InputOpen());
  }
}

TEST_F(LevelControllerTest, TheTransitionHidesTheWinPanelAndShowsTheSkipButton) {
  EnvironmentWinPanel& panel = *field_->EnvironmentWinPanel();
  panel.Show(*DatabaseLevel(5));
  // Lets the panel come up first, so that its being hidden later is the work of the transition.
  scene_->RunSeconds(0.6);
  ASSERT_TRUE(panel.IsShown());
  LevelController::InitLevelWithTransition(*DatabaseLevel(6));
  scene_->RunSeconds(0.6);
  EXPECT_FALSE(panel.IsShown()) << "faded out and hidden";
  EXPECT_TRUE(hud_.SkipShown());
}

// One car has left, so the replay hides two cars and brings in three. The cone must remain the
// very same object, which comparing the pointers proves.
TEST_F(LevelControllerTest, AReplayBringsBackEveryCarAndLeavesTheObstacles) {
  UseThreeCarLevel();
  LevelController::InitLevel(level_);
  const std::vector<MovableController*> cars = LiveCars();
  LevelController::MovableFinished(cars[0]);
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 2);
  ObstacleController* cone = LevelObjectsSpawner::GetObstacle(0);
  scene_->RunSeconds(0.1);  // past the first 0.07 s, in which bounce sounds are dropped
  sounds_->Clear();

  GC::ReplayLevel();
  EXPECT_TRUE(LevelController::isReplaying());
  GC::ReplayLevel();  // ignored while the first runs
  scene_->RunSeconds(3.0);
  EXPECT_FALSE(LevelController::isReplaying());
  // 0.05 s apart, the 0.07 s rate limit lets every other bounce be heard.
  EXPECT_EQ(sounds_->CountOf("bounce_out"), 1);
  // The three cars come in at 0, 0.05 and 0.1 seconds. The second falls within 0.07 of the first
  // and is dropped, the third is heard. Of the two going out, the second is dropped likewise.
  EXPECT_EQ(sounds_->CountOf("bounce_in"), 2);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 3) << "the car that left is back";
  ASSERT_EQ(LevelObjectsSpawner::ObstaclesCount(), 1);
  EXPECT_EQ(LevelObjectsSpawner::GetObstacle(0), cone);
  EXPECT_TRUE(cone->gameObject().activeSelf());
}

// The last car on its way out when the replay is pressed counts as gone once its hide
// shrinks it out of view: the replay brings it back, so that is no win.
TEST_F(LevelControllerTest, ACarGoneDuringAReplayWinsNothing) {
  LevelController::InitLevel(*DatabaseLevel(4));
  const std::vector<MovableController*> cars = LiveCars();
  ASSERT_EQ(cars.size(), 1u);
  LogCapture log;
  GC::ReplayLevel();
  // Reported while the replay is running. It is the last car, so outside a replay this call would
  // win the level.
  LevelController::MovableFinished(cars[0]);
  scene_->RunSeconds(2.0);
  EXPECT_FALSE(LevelController::isReplaying());
  EXPECT_EQ(log.Count("FINISH"), 0);
  EXPECT_FALSE(GC::WinStage());
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1) << "back on the lot";
  // The car is fetched anew from the spawner instead of reusing the pointer taken before the
  // replay.
  LevelController::MovableFinished(LevelObjectsSpawner::GetCar(0));
  EXPECT_EQ(log.Count("FINISH"), 1) << "won once it leaves after the replay";
}

// `close` is the expected answer for the car at z 20, with the other car at `otherZ` on the same
// road.
struct SpacingCase {
  const char* name;
  int otherLength;
  float otherZ;  // `current` stands at z 20, the exit at z 40
  bool otherFinishing;
  bool close;
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
  *os << c.name;
}

class SpacingTest : public LevelControllerTest,
                    public ::testing::WithParamInterface<SpacingCase> {};

// Behind, the limit is half the summed lengths plus 10. For two cars of length 2 that is 12, so a
// car 11 behind is close and one 12 behind is not. Ahead, 2 is still close and 3 is not. The car
// of length 3 stands 12.2 behind, which is outside the whole-number limit of 12 but would be
// inside 12.5.
TEST_P(SpacingTest, ALeavingCarWaitsForAnotherNearbyOnItsRoad) {
  const SpacingCase c = GetParam();
  level_ = *DatabaseLevel(4);
  level_.movableObjects.push_back({Car(c.otherLength), {4, 2}, 0});
  LevelController::InitLevel(level_);
  const std::vector<MovableController*> cars = LiveCars();
  ASSERT_EQ(cars.size(), 2u);
  // Both restored on their last stretch out, on the same road; no frame runs, so they
  // stay where they were put.
  const auto leaveFrom = [](MovableController& car, float z, bool finishing) {
    State state;
    state.isFinishing = finishing;
    state.position = {0.0f, 0.0f, z};
    state.finishSnap.stage = FinishStage::FINISHING;
    state.finishSnap.position = {0.0f, 0.0f, z};
    car.Init(state, car.Data());
  };
  leaveFrom(*cars[0], 20.0f, true);
  leaveFrom(*cars[1], c.otherZ, c.otherFinishing);
  // Confirms that the restored car is on the left road, whose exit the z values of the cases are
  // measured against.
  ASSERT_EQ(LevelController::GetFinishPosition(cars[0]->Road()), flow_test::kLeftExit);
  EXPECT_EQ(LevelController::IsOtherFinishingMovableClose(*cars[0]), c.close);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpacingTest,
                         ::testing::Values(SpacingCase{"ElevenBehind", 2, 9.0f, true, true},
                                           SpacingCase{"TwelveBehind", 2, 8.0f, true, false},
                                           SpacingCase{"AheadByItsLength", 2, 22.0f, true, true},
                                           SpacingCase{"AheadByMore", 2, 23.0f, true, false},
                                           // (3 + 2) / 2 + 10 is 12 in whole cells, not 12.5.
                                           SpacingCase{"HalfLengthsRoundDown", 3, 7.8f, true,
                                                       false},
                                           SpacingCase{"NotLeaving", 2, 15.0f, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Compares two of the roads with their own end points, so that a mix-up between roads would show.
TEST_F(LevelControllerTest, EachRoadEndsAtItsOwnExit) {
  EXPECT_EQ(LevelController::GetFinishPosition(field_->topRoad),
            field_->topRoadEndPoint->position());
  EXPECT_EQ(LevelController::GetFinishPosition(field_->leftRoad), flow_test::kLeftExit);
}

}  // namespace
}  // namespace unpark
