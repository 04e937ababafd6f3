/*
 * Drives the game scene, built from the default assets, through its two boosters: the hammer that
 * removes a car and the remover that hides obstacles for a while. The tests press named buttons
 * and send pointer events, advance the scene by frames or seconds, then read the level
 * controller's public state, the saved preferences and the captured log. Controllers are reached
 * through static instances, so a test must build the scene before touching them. The delays
 * between checks are part of what is tested, because a strike is spent at the tap, lands later and
 * cleans up in further delayed steps. Parameterised suites repeat one scenario over several player
 * actions or over the tutorial levels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation_manager.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "flow/raw_pref_keys.h"
#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "input/tutorial_controller.h"
#include "input/tutorial_database.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/audio_source.h"
#include "platform/effects/particle_system.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tree.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

// The shipped game scene over a store that outlives it, so a test can quit and relaunch.
class BoosterTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch(); }

  void Launch() {
    // Assigning an empty build first destroys the old scene before the next one is made. Without
    // this line, Build would run while the old scene was still alive, since the right-hand side is
    // evaluated before the assignment, and two scenes would overlap on the same static instances.
    build_ = GameSceneBuild{};
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    // A failed ASSERT returns from this function alone, so the test goes on past a failed Launch
    // in its body; the return also skips the tutorial line below, which needs a built scene.
    ASSERT_TRUE(build_.ok());
    // The boosters are away while a tutorial runs; these play the first level without one.
    TutorialController::instance->database = nullptr;
  }

  GameScene& game() { return *build_.scene; }
  // Looked up afresh on each call, so the same expression still reaches the current controller
  // after Launch has replaced the scene. A reference kept across Launch would refer to the old
  // one.
  LevelController& level() { return *LevelController::instance; }

  void RunSeconds(double seconds) { RunSceneSeconds(game(), seconds); }

  void PlayFromStartScreen() {
    // The namespace qualifier is needed: the member of the same name hides the free function, and
    // an unqualified call would not find it.
    unpark::PlayFromStartScreen(game());
    RunSeconds(1.0);  // every car has bounced in to its full size
  }

  // Taps the car at an index among the cars still in play. The index is not an identity: with two
  // cars, Tap(0) after a strike on the first one hits the car that was left.
  void Tap(int car) {
    const std::optional<Vec2> at = game().CarScreenPoint(car);
    ASSERT_TRUE(at.has_value());
    game().PointerDown(*at);
    game().PointerUp(*at);
    game().RunFrame();  // the press is handled at the start of the frame
  }

  void Swipe(int index, Vec2Int direction) { SwipeCar(game(), index, direction); }

  // Drives off every car but the last one with free moves.
  void LeaveOneCar() { DriveCarsOff(game(), 1); }

  // Counts by active state because the spawner's count still covers obstacles the remover has
  // hidden; they are switched off, not dropped from the list.
  int ActiveObstacles() {
    int active = 0;
    for (int i = 0; i < LevelObjectsSpawner::ObstaclesCount(); ++i) {
      if (LevelObjectsSpawner::GetObstacle(i)->gameObject().activeSelf()) ++active;
    }
    return active;
  }

  // The list can hold several markers for one car, one from each press of the hammer button, so
  // this counts markers and not marked cars.
  int ActiveMarkers() {
    int active = 0;
    for (GameObject* marker : level().Car_Hide_Line_Instantiated) {
      if (marker->activeSelf()) ++active;
    }
    return active;
  }

  // Reads the stored preference and not the controller's field, so a test can tell that a change
  // was written and not merely held in memory.
  static int Saved(std::string_view key) { return GameSettingsPrefs::Get<int>(key); }

  // Declared before build_ on purpose: members are destroyed in reverse order, so the scene goes
  // away while the store it was built over still exists.
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
};

TEST_F(BoosterTest, TheFirstLaunchGrantIsSavedAtOnceAndSurvivesARestart) {
  EXPECT_EQ(level().Hurdle_Counter, 2);
  EXPECT_EQ(level().Hammer_Counter, 1);
  // This flag records that the grant was made. The relaunch below runs over the same store, and
  // counts of 2 and 1 there show that the grant is neither lost nor added a second time.
  EXPECT_EQ(store_.GetInt(RawPrefKeys::FIRST_TIME_KEY), 1);
  EXPECT_EQ(level().Hurdle_Romover_Counter, "2");

  Launch();  // quit before any use
  EXPECT_EQ(level().Hurdle_Counter, 2);
  EXPECT_EQ(level().Hammer_Counter, 1);

  // A reward is saved the moment it arrives, too.
  level().Add_Hammer_Count();
  Launch();
  // The granted hammer plus the reward: 1 + 1 = 2, read back by a scene that was built after the
  // reward arrived.
  EXPECT_EQ(level().Hammer_Counter, 2);
  EXPECT_EQ(level().Hammer_Romover_Counter, "2");
}

TEST_F(BoosterTest, TheRemoverTakesTheObstaclesAwayForFiveSecondsWhileTheGaugeFills) {
  PlayFromStartScreen();
  // With a single use, the first press takes the count to 0 and the second press, further down,
  // meets an empty stock and opens the offer.
  level().Hurdle_Counter = 1;
  const int obstacles = ActiveObstacles();
  ASSERT_GT(obstacles, 0);
  LogCapture log;

  ASSERT_TRUE(game().PressButton("remove_obstacles"));
  EXPECT_EQ(Saved(GameSettingsPrefs::HURDLE_COUNTER_ID_KEY), 0);
  EXPECT_TRUE(log.Contains("2nd 0"));
  EXPECT_EQ(level().Hurdle_Romover_Counter, "0");
  EXPECT_EQ(ActiveObstacles(), 0);
  EXPECT_FALSE(level().Hurdle_Remove_Button->interactable);

  game().RunFrame();
  EXPECT_LT(level().fillAmount, 0.05f);
  RunSeconds(2.5);
  // Half of the five seconds gives 2.5 / 5 = 0.5; the tolerance absorbs the extra frame run above
  // and the frame rounding.
  EXPECT_NEAR(level().fillAmount, 0.5f, 0.05f);
  EXPECT_EQ(ActiveObstacles(), 0);
  RunSeconds(3.0);
  // About 5.5 s have passed since the press, so the gauge is full, filling has stopped and the
  // button can be pressed again.
  EXPECT_EQ(level().fillAmount, 1.0f);
  EXPECT_FALSE(level().isFilling);
  EXPECT_TRUE(level().Hurdle_Remove_Button->interactable);
  RunSeconds(1.0);  // the bounce-in
  EXPECT_EQ(ActiveObstacles(), obstacles);

  // None left: the panel opens, with a way out that needs no advert.
  ASSERT_TRUE(game().PressButton("remove_obstacles"));
  EXPECT_TRUE(
      log.Contains("Hurdle Remover Watch Rewarded Video Because Current Value is Negative"));
  EXPECT_TRUE(level().RemoveHurdle_Rewarded_Panel->activeSelf());
  ASSERT_TRUE(game().PressButton("remove_obstacles_ad_close"));
  EXPECT_FALSE(level().RemoveHurdle_Rewarded_Panel->activeSelf());
  EXPECT_EQ(level().Hurdle_Counter, 0);
}

TEST_F(BoosterTest, TheRemoversReturnBringsNoObstaclesBackAfterTheLevelEnds) {
  PlayFromStartScreen();
  LeaveOneCar();
  ASSERT_TRUE(game().PressButton("remove_obstacles"));
  Swipe(0,
        AutoplayPlanner::FreeMoves(game().LevelSize(), game().PlannerCars(), game().BlockedCells())
            .front()
            .worldDirection);
  // The frame limit keeps a car that never leaves from hanging the test; the WinStage assertion
  // after the loop then reports it.
  for (int frame = 0; frame < 900 && game().LiveCarCount() > 0; ++frame) game().RunFrame();
  ASSERT_TRUE(GameController::WinStage());
  EXPECT_FALSE(level().isFilling);
  EXPECT_TRUE(level().Hurdle_Remove_Button->interactable);
  // Seven seconds outlast the five-second removal and the one-second bounce-in even when counted
  // from the win, so a return still pending would have shown itself by now.
  RunSeconds(7.0);
  EXPECT_EQ(ActiveObstacles(), 0);
}

TEST_F(BoosterTest, WithNoHammerTheButtonOpensThePanelAndHammerModeStaysOn) {
  PlayFromStartScreen();
  // Only the count in memory is emptied, after the scene is up, so the button press finds no
  // hammer to use.
  level().Hammer_Counter = 0;
  LogCapture log;
  ASSERT_TRUE(game().PressButton("hammer"));
  EXPECT_TRUE(log.Contains("Check_BoolTrue"));
  EXPECT_TRUE(log.Contains("Hammer Watch Rewarded Video Because Current Value is Negative"));
  EXPECT_TRUE(level().isHammer_Flag);
  EXPECT_TRUE(level().Hammer_Rewarded_Panel->activeSelf());
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());

  // A press on a car strikes nothing and spends nothing.
  Tap(0);
  // Longer than a strike needs to land (other tests see it complete within 0.45 s), so an unwanted
  // strike would already have lowered the count of two cars.
  RunSeconds(0.6);
  EXPECT_EQ(game().LiveCarCount(), 2);

  // The advert's hammer, once watched, shows its targets at once.
  ASSERT_TRUE(game().PressButton("hammer_ad"));
  // Waits up to 600 frames for the reward to arrive and stops on the frame the count leaves zero,
  // so the checks below see the state right after the grant.
  for (int frame = 0; frame < 60 * 10 && level().Hammer_Counter == 0; ++frame) game().RunFrame();
  EXPECT_FALSE(MediationManager::instance->isAdd_Hammer_Count);
  EXPECT_FALSE(level().Hammer_Rewarded_Panel->activeSelf());
  EXPECT_EQ(level().Hammer_Counter, 1);
  // Hammer mode was still on from the first press, so one marker for each of the two cars appears
  // without pressing the button again.
  EXPECT_EQ(ActiveMarkers(), 2);
}

TEST_F(BoosterTest, PressingTheHammerTwicePlacesTwoSetsOfMarkers) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_EQ(ActiveMarkers(), 2 * game().LiveCarCount());
  for (int i = 0; i < game().LiveCarCount(); ++i) {
    // The first LiveCarCount() entries belong to the first press and follow the order of the cars,
    // which is why one index serves both lists.
    EXPECT_EQ(level().Car_Hide_Line_Instantiated[i]->transform().position(),
              LevelObjectsSpawner::GetCar(i)->transform().position());
  }
}

TEST_F(BoosterTest, BoosterButtonsDoNothingOutsidePlay) {
  RunSeconds(2.0);  // the start screen
  // PressButton reports success here although the press has no effect, so its result says nothing
  // about the booster; the state checks below carry the test.
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_TRUE(game().PressButton("remove_obstacles"));
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_EQ(level().Hurdle_Counter, 2);
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
}

TEST_F(BoosterTest, AStrikeSwingsTheHeadRemovesTheCarAndTidiesUpInOrder) {
  PlayFromStartScreen();
  UITouchHandler& touch = *UITouchHandler::instance;
  GameObject& head = touch.Hammer->transform().GetChild(0).gameObject();
  // Taken before the strike so that the later checks follow this same car once it is out of play.
  // The struck car is switched off, not destroyed, so the pointer can still be read.
  MovableController* car = LevelObjectsSpawner::GetCar(0);
  ASSERT_TRUE(game().PressButton("hammer"));
  LogCapture log;
  Tap(0);
  // The count is logged as 1 before it is spent and as 0 after. Spending and saving both happen at
  // the tap, before the swing lands, so a strike that is cut short has to give the hammer back.
  EXPECT_TRUE(log.Contains("Current Numnber of Hammer1"));
  EXPECT_TRUE(log.Contains("Hammer Count After remobve 0"));
  EXPECT_TRUE(touch.isFlag());
  EXPECT_TRUE(head.activeSelf());
  EXPECT_FALSE(level().Hammer_Remove_Button->interactable);
  EXPECT_EQ(Saved(GameSettingsPrefs::HAMMER_COUNTER_ID_KEY), 0);

  // By now the strike has landed: the car is gone, the effect and its sound have each played once
  // and the head stands at 90 degrees. The markers remain, including the struck car's, because
  // their removal is a later step.
  RunSeconds(0.45);
  EXPECT_FALSE(touch.isFlag());
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_FALSE(car->IsOn);
  EXPECT_FALSE(car->gameObject().activeSelf());
  EXPECT_EQ(game().LiveCarCount(), 1);
  EXPECT_EQ(touch.CarDestroy_Particle->playCount(), 1);
  EXPECT_EQ(touch.CarDestroy_Particle_Sound->playCount(), 1);
  EXPECT_NEAR(head.transform().eulerAngles().z, 90.0f, 0.5f);
  EXPECT_TRUE(level().Hammer_Remove_Button->interactable);
  EXPECT_EQ(ActiveMarkers(), 2);
  // One second after the tap the markers' removal, 0.5 s after landing, is done, while hiding the
  // head, 1.0 s after landing, is still to come.
  RunSeconds(0.55);
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  EXPECT_TRUE(head.activeSelf());
  RunSeconds(0.5);
  EXPECT_FALSE(head.activeSelf());
  // The head turns back 1.1 s after landing, once it is hidden; the wait brings the total to about
  // 1.8 s from the tap, past that step.
  RunSeconds(0.3);
  EXPECT_NEAR(head.transform().eulerAngles().z, 0.0f, 0.5f);
}

TEST_F(BoosterTest, AStrikeOnTheLastCarWinsTheLevelOnce) {
  PlayFromStartScreen();
  LeaveOneCar();
  LogCapture log;
  ASSERT_TRUE(game().PressButton("hammer"));
  Tap(0);
  // Long enough for the strike and its delayed clean-up calls, so a second finish set off by any
  // of them would be counted as well.
  RunSeconds(2.0);
  EXPECT_EQ(log.Count("FINISH"), 1);
  EXPECT_TRUE(GameController::WinStage());
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  EXPECT_FALSE(level().isHammer_Flag);
}

TEST_F(BoosterTest, ALeavingCarCannotBeStruck) {
  PlayFromStartScreen();
  LeaveOneCar();
  const std::vector<AutoplayMove> moves =
      AutoplayPlanner::FreeMoves(game().LevelSize(), game().PlannerCars(), game().BlockedCells());
  ASSERT_FALSE(moves.empty());
  Swipe(0, moves.front().worldDirection);
  // Far enough into the drive for the car to count as finishing, yet before it is gone, so there
  // is still a car to tap.
  RunSeconds(0.3);
  ASSERT_TRUE(LevelObjectsSpawner::GetCar(0)->IsFinishing());
  ASSERT_TRUE(game().PressButton("hammer"));
  LogCapture log;
  Tap(0);
  EXPECT_FALSE(UITouchHandler::instance->isFlag());
  // The tap neither starts a swing nor spends the hammer, and the car goes on to win the level in
  // the usual way, once.
  EXPECT_EQ(level().Hammer_Counter, 1);
  for (int frame = 0; frame < 900 && !GameController::WinStage(); ++frame) game().RunFrame();
  RunSeconds(1.0);
  EXPECT_EQ(log.Count("FINISH"), 1);
}

TEST_F(BoosterTest, HammerModeAndItsMarkersEndWithTheLevel) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_FALSE(level().Car_Hide_Line_Instantiated.empty());
  // The player skips the level: the rewarded advert, then the next level.
  ASSERT_TRUE(game().PressButton("skip"));
  RunSeconds(7.5);
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  // The first touch of the next level is an ordinary press.
  Tap(0);
  RunSeconds(0.6);
  // The expected number comes from the level now loaded, since the skip moved on from the one the
  // test started with.
  EXPECT_EQ(game().LiveCarCount(), LevelController::CurrentLevel()->MovableObjectsCount());
  EXPECT_EQ(level().Hammer_Counter, 1);
}

TEST_F(BoosterTest, TheHudsReplayPutsTheHammerAwayButKeepsTheRemoversReturn) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("remove_obstacles"));
  Swipe(0,
        AutoplayPlanner::FreeMoves(game().LevelSize(), game().PlannerCars(), game().BlockedCells())
            .front()
            .worldDirection);
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_TRUE(game().PressButton("replay"));
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  EXPECT_TRUE(level().isFilling);
  // Outlasts the rest of the five-second removal: the replay left the gauge running, so the
  // obstacles are expected back by its end.
  RunSeconds(6.0);
  EXPECT_GT(ActiveObstacles(), 0);
}

TEST_F(BoosterTest, EachStrikesDelayedCallsLeaveTheNextStrikeAlone) {
  PlayFromStartScreen();
  // Two hammers, because both strikes in this test spend one.
  level().Hammer_Counter = 2;
  GameObject& head = UITouchHandler::instance->Hammer->transform().GetChild(0).gameObject();
  ASSERT_TRUE(game().PressButton("hammer"));
  Tap(0);
  RunSeconds(0.45);  // the first strike is complete; its clean-up is pending
  ASSERT_EQ(game().LiveCarCount(), 1);
  ASSERT_TRUE(game().PressButton("hammer"));
  // A copy, so the first strike's clean-up can shorten the level's list without touching this
  // record. Afterwards its last pointer is compared by address and not followed.
  const std::vector<GameObject*> placed = level().Car_Hide_Line_Instantiated;
  ASSERT_EQ(placed.size(), 2u + 1u);  // the first strike's two and one on the car left
  RunSeconds(0.5);                    // the first strike's 0.5 s call
  // Of the three markers the first strike's call takes away its own two and leaves the one placed
  // by the second press.
  ASSERT_EQ(level().Car_Hide_Line_Instantiated.size(), 1u);
  EXPECT_EQ(level().Car_Hide_Line_Instantiated[0], placed.back());

  // The second swing is under way when the first strike would hide the head (1.0 s) and
  // turn it back (1.1 s).
  RunSeconds(0.25);
  Tap(0);
  RunSeconds(0.3);
  // The second tap came about 1.2 s after the first. If the first strike's hiding or turning back
  // still acted on the shared head, it would be inactive or back at 0 degrees here, in the middle
  // of the second swing.
  EXPECT_TRUE(head.activeSelf());
  EXPECT_NEAR(head.transform().eulerAngles().z, 90.0f, 0.5f);
  // The second strike has now had 0.45 s, as the first had, and has taken the last car, which wins
  // the level.
  RunSeconds(0.15);
  EXPECT_TRUE(GameController::WinStage());
  // The win puts the hammer away.
  EXPECT_FALSE(head.activeSelf());
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
}

// A named thing a player does to the game, for the tables below.
struct PlayerCase {
  const char* name;
  // A plain function pointer, so the lambdas in the tables must not capture anything; whatever
  // they need comes through the scene or the static instances.
  void (*act)(GameScene& game);
};

std::string CaseName(const ::testing::TestParamInfo<PlayerCase>& param) {
  // The result becomes part of the test's name, so each case's name has to be unique within its
  // suite and made of characters GoogleTest accepts, without spaces.
  return param.param.name;
}

// Takes the parameter interface and not TestWithParam, which would bring in a second
// ::testing::Test base beside the one from BoosterTest. The suites below derive from it so that
// each can have its own table of cases.
class BoosterCaseTest : public BoosterTest, public ::testing::WithParamInterface<PlayerCase> {};

// The ways a level starts again while a strike swings, before it lands.
class StoppedStrikeTest : public BoosterCaseTest {};

TEST_P(StoppedStrikeTest, GivesItsHammerBackAndDestroysNothing) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("hammer"));
  Tap(0);
  ASSERT_TRUE(UITouchHandler::instance->isFlag());
  ASSERT_EQ(level().Hammer_Counter, 0);
  // The swing is under way but has not landed, so the level starts again with a hammer spent and
  // no car removed.
  RunSeconds(0.2);
  GetParam().act(game());
  RunSeconds(8.0);
  // The count goes from 1 to 0 at the tap and back to 1 when the strike is stopped. Field, saved
  // value and displayed text are checked separately because each has to follow.
  EXPECT_EQ(level().Hammer_Counter, 1);
  EXPECT_EQ(Saved(GameSettingsPrefs::HAMMER_COUNTER_ID_KEY), 1);
  EXPECT_EQ(level().Hammer_Romover_Counter, "1");
  EXPECT_EQ(game().LiveCarCount(), LevelController::CurrentLevel()->MovableObjectsCount());
}

// The replay case calls the controller directly, while the skip case presses the button and needs
// the long wait in the test for the advert and the next level.
INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedStrikeTest,
    ::testing::Values(PlayerCase{"Replay", [](GameScene&) { LevelController::ReplayLevel(); }},
                      PlayerCase{"Skip",
                                 [](GameScene& game) { ASSERT_TRUE(game.PressButton("skip")); }}),
    CaseName);

// Back leaves hammer mode and takes its markers away while the swing goes on: the strike
// still lands, on a car and markers it no longer finds in the level's list.
TEST_F(BoosterTest, MarkersDestroyedDuringTheSwingLeaveTheStrikeToLand) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("hammer"));
  Tap(0);
  ASSERT_TRUE(UITouchHandler::instance->isFlag());
  RunSeconds(0.2);
  ASSERT_TRUE(game().Back());
  ASSERT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  RunSeconds(1.5);  // the swing's end and every clean-up after it
  EXPECT_FALSE(UITouchHandler::instance->isFlag());
  EXPECT_EQ(game().LiveCarCount(), 1);
  // Unlike a replay or a skip, Back during the swing gives no hammer back: the strike still lands,
  // so the hammer stays spent.
  EXPECT_EQ(level().Hammer_Counter, 0);
  EXPECT_FALSE(level().isHammer_Flag);
}

// The ways level 0 comes back on the lot after its first car was struck.
class StruckCarAgainTest : public BoosterCaseTest {};

TEST_P(StruckCarAgainTest, CanBeMarkedAndStruckOnceMore) {
  PlayFromStartScreen();
  // One hammer for the strike before the level comes back and one for the strike after it.
  level().Hammer_Counter = 2;
  ASSERT_TRUE(game().PressButton("hammer"));
  Tap(0);
  RunSeconds(1.5);
  ASSERT_EQ(game().LiveCarCount(), 1);
  GetParam().act(game());
  ASSERT_EQ(GameController::CurrentLevelId(), 0);
  ASSERT_EQ(game().LiveCarCount(), 2);

  ASSERT_TRUE(game().PressButton("hammer"));
  EXPECT_EQ(ActiveMarkers(), 2);
  // A strike switches IsOn off, so this checks that bringing the level back switches it on again
  // for every car, the struck one included.
  for (int i = 0; i < game().LiveCarCount(); ++i) EXPECT_TRUE(LevelObjectsSpawner::GetCar(i)->IsOn);
  Tap(0);
  RunSeconds(0.5);
  EXPECT_EQ(game().LiveCarCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, StruckCarAgainTest,
                         ::testing::Values(PlayerCase{"Replay",
                                                      [](GameScene& game) {
                                                        LevelController::ReplayLevel();
                                                        RunSceneSeconds(game, 1.5);
                                                      }},
                                           PlayerCase{"RestartAfterTheWin",
                                                      [](GameScene& game) {
                                                        // With no number of cars to keep, this drives off
                                                        // the one left after the strike, which wins the
                                                        // level.
                                                        DriveCarsOff(game);
                                                        // The win, then its advert.
                                                        RunSceneSeconds(game, 10.0);
                                                        ASSERT_TRUE(game.PressButton("restart"));
                                                        RunSceneSeconds(game, 2.0);
                                                      }}),
                         CaseName);

// Hammer mode pressed by mistake, and the ways out that keep the hammer.
class HammerWayOutTest : public BoosterCaseTest {};

TEST_P(HammerWayOutTest, EndsHammerModeAndTheNextPressIsAnOrdinaryOne) {
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_EQ(ActiveMarkers(), 2);
  GetParam().act(game());
  // Presses are handled at the start of a frame, so the case that uses the pointer takes effect
  // only once this frame has run.
  game().RunFrame();
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_TRUE(level().Car_Hide_Line_Instantiated.empty());
  EXPECT_EQ(level().Hammer_Counter, 1);
  Tap(0);
  RunSeconds(0.6);
  // Both cars still stand and the hammer is unspent, so the tap on a car was not taken as a
  // strike.
  EXPECT_EQ(game().LiveCarCount(), 2);
  EXPECT_EQ(level().Hammer_Counter, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HammerWayOutTest,
    ::testing::Values(PlayerCase{"Back", [](GameScene& game) { EXPECT_TRUE(game.Back()); }},
                      PlayerCase{"PressAwayFromEveryCar",
                                 [](GameScene& game) {
                                   // Beside the lot, under no interface element.
                                   const Vec2 away{100.0f, 1500.0f};
                                   // Checks the layout first: an interface element at this point
                                   // would mean that the press below tests something other than a
                                   // press beside the lot.
                                   ASSERT_EQ(UiTree::HitTest(game.scene(), away), nullptr);
                                   game.PointerDown(away);
                                   game.PointerUp(away);
                                 }}),
    CaseName);

TEST_F(BoosterTest, WithNoHammerBackLeavesHammerModeAndItsOfferTogether) {
  PlayFromStartScreen();
  level().Hammer_Counter = 0;
  ASSERT_TRUE(game().PressButton("hammer"));
  ASSERT_TRUE(level().Hammer_Rewarded_Panel->activeSelf());
  // A single Back has to close the offer and leave hammer mode; otherwise one would remain without
  // the other.
  EXPECT_TRUE(game().Back());
  EXPECT_FALSE(level().isHammer_Flag);
  EXPECT_FALSE(level().Hammer_Rewarded_Panel->activeSelf());
}

// The tutorial levels with their tutorials, the boosters pressed as play begins.
class TutorialBoosterTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const std::string level = std::to_string(GetParam());
    // Written before the scene is built so that it starts on the level under test; the last
    // assertion in SetUp confirms it. This fixture builds the scene itself because BoosterTest's
    // Launch removes the tutorial database.
    store_.SetString("settings_current_level_id", level);
    store_.SetString("settings_actual_level_id", level);
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok());
    ASSERT_EQ(GameController::CurrentLevelId(), GetParam());
  }

  GameScene& game() { return *build_.scene; }

  // The same order as in BoosterTest: the store has to outlive the scene built over it.
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
};

// A swipe the way `direction` names on the screen, from the car's middle.
Vec2 SwipeOnScreen(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Left:
      return {-kTestSwipePixels, 0.0f};
    case SwipeDirection::Top:
      // Screen y grows upwards here, so Top is positive and Down negative.
      return {0.0f, kTestSwipePixels};
    case SwipeDirection::Right:
      return {kTestSwipePixels, 0.0f};
    case SwipeDirection::Down:
      return {0.0f, -kTestSwipePixels};
  }
  // Reached only by a value outside the four named directions; the zero offset then makes no
  // swipe.
  return {};
}

TEST_P(TutorialBoosterTest, BoostersPressedDuringTheBounceInDoNothingAndTheTutorialCanBeDone) {
  LevelController& level = *LevelController::instance;
  RunSceneSeconds(game(), 2.0);
  ASSERT_TRUE(game().PressButton("play"));
  // Three frames into play the cars are still bouncing in, which is when the buttons must be off.
  for (int frame = 0; frame < 3; ++frame) game().RunFrame();
  EXPECT_FALSE(level.Hammer_Remove_Button->interactable);
  EXPECT_FALSE(level.Hurdle_Remove_Button->interactable);
  // The results are ignored because the buttons are not interactable; what matters is that none of
  // the state checked below has changed.
  game().PressButton("hammer");
  game().PressButton("remove_obstacles");
  EXPECT_FALSE(level.isHammer_Flag);
  EXPECT_TRUE(level.Car_Hide_Line_Instantiated.empty());
  EXPECT_FALSE(level.isFilling);
  RunSceneSeconds(game(), 1.2);
  ASSERT_TRUE(TutorialController::Active());

  // Every step, swiped the way it asks, on the one car that can be pressed.
  const TutorialInfo* tutorial =
      TutorialController::instance->database->GetTutorial(LevelController::CurrentLevel());
  ASSERT_NE(tutorial, nullptr);
  for (const TutorialInfo::TutorialStep& step : tutorial->steps) {
    RunSceneSeconds(game(), 0.6);  // the pointer of the step before has faded
    // Stays at -1 if no car accepts a press, which the assertion turns into a message naming the
    // step instead of using a bad index.
    int pressable = -1;
    for (int i = 0; i < game().LiveCarCount(); ++i) {
      if (LevelObjectsSpawner::GetCar(i)->IsInteractable()) pressable = i;
    }
    ASSERT_GE(pressable, 0) << "no car can be pressed at step "
                            << TutorialController::CurrentStepId();
    const std::optional<Vec2> at = game().CarScreenPoint(pressable);
    ASSERT_TRUE(at.has_value());
    game().PointerDown(*at);
    // Press, drag and release are all sent before one frame is run, and both later points are
    // measured from the car's middle, so the gesture has the full length in the step's direction.
    game().PointerDrag(*at + SwipeOnScreen(step.direction));
    game().PointerUp(*at + SwipeOnScreen(step.direction));
    game().RunFrame();
  }
  EXPECT_FALSE(TutorialController::Active());
  for (int frame = 0; frame < 60 * 10 && !GameController::WinStage(); ++frame) game().RunFrame();
  EXPECT_TRUE(GameController::WinStage());
  // The preset store holds just the level ids, so the first-launch grant of one hammer and two
  // removers was still made; the same numbers at the end show that the early presses spent
  // nothing.
  EXPECT_EQ(level.Hammer_Counter, 1);
  EXPECT_EQ(GameSettingsPrefs::Get<int>(GameSettingsPrefs::HAMMER_COUNTER_ID_KEY), 1);
  EXPECT_EQ(level.Hurdle_Counter, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialBoosterTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace unpark
