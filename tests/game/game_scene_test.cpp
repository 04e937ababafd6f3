/*
 * Builds whole game scenes from the default assets and plays them frame by frame, checking the
 * state, the screens and the field after each stretch. One fixture keeps a built scene beside an
 * in-memory store and drives it with the shared play helpers, by pointer or by button name. A
 * second fixture works on a temporary copy of the assets, breaks or extends its JSON and compares
 * the problems a build reports. The controllers are reached through static instances that belong
 * to the scene now built, so a test that wants another scene lets the old one go first. Time
 * passes only when a test runs frames.
 */
#include "game/game_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "game/autoplay_planner.h"
#include "game/game_scene_play.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene_data/asset_locations.h"
#include "scene_data/template_builder.h"
#include "ui/game_ui_controller.h"
#include "ui/ui_controller.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One formatted problem per line, for streaming into an assertion. GoogleTest evaluates the
// streamed text only when the assertion fails, so a passing build pays nothing for it.
std::string ProblemList(const std::vector<AssetProblem>& problems) {
  std::string text;
  for (const AssetProblem& problem : problems) text += problem.Format() + "\n";
  return text;
}

class GameSceneTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so the bodies may use the
  // scene without asking whether it was built. It also returns before the tutorial instance is
  // dereferenced. The database is cleared for this scene alone: a test that calls Build again gets
  // a tutorial controller this line has not touched.
  void SetUp() override {
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok()) << ProblemList(build_.errors);
    // These play the lot freely; the tutorials have tests of their own.
    TutorialController::instance->database = nullptr;
  }

  // Dereferences the built scene, so between a reset of build_.scene and the next successful Build
  // neither this nor the helpers resting on it may be called.
  GameScene& game() { return *build_.scene; }
  EnvironmentController& field() { return game().field(); }

  // Time is counted in whole frames at 60 to the second, rounded to the nearest: 1.1 s is 66
  // frames, 0.98 s is 59 and 0.04 s is 2. Tests that probe a moment closely depend on this
  // rounding.
  void RunSeconds(double seconds) { RunSceneSeconds(game(), seconds); }

  // Start screen, play, and the one second until input opens.
  void PlayFromStartScreen() { unpark::PlayFromStartScreen(game()); }

  // Every car driven off the lot with free moves, one after another.
  void WinLevel() { DriveCarsOff(game()); }

  // A swipe on live car `index` toward world `direction`, the way a finger makes it.
  void Swipe(int index, Vec2Int direction) { SwipeCar(game(), index, direction); }

  // Answers for the lot as it stands now. A move names its car by live index, and the set of live
  // cars changes as they leave, so the loops here ask again before each swipe.
  std::vector<AutoplayMove> FreeMoves() {
    return AutoplayPlanner::FreeMoves(game().LevelSize(), game().PlannerCars(),
                                      game().BlockedCells());
  }

  // Plays `level`, which must outlive the scene, without the start screen, once its cars
  // have bounced in.
  void PlayAlone(const Level& level) {
    // Lets the start-up zoom end first. Its end brings up the start panel and opens input, and
    // either would disturb the lot set up below if it came later.
    RunSeconds(2.0);
    // The start screen's tap-to-play covers the field; this lot is played without it.
    game().scene().Find("UI")->transform().Find("StartPanel")->gameObject().SetActive(false);
    LevelController::InitLevel(level);
    CameraController::Init(level);
    CameraController::ChangeAngleToGamePosition(level);
    RunSeconds(1.0);
    // No play button is pressed on this path, so there is no one-second opening to wait for; input
    // is switched on directly, whatever the steps above left it at.
    UITouchHandler::SetEnabled(true);
  }

  // The road a car driving toward world `direction` must leave by.
  Transform* RoadFor(Vec2Int direction) {
    // The two-dimensional direction lies on the ground, so its y is the world's z: {0, 1} answers
    // the top road and {1, 0} the right one. The tests are made in order and the left road takes
    // what remains, so the answer has meaning only for a direction along one axis.
    if (direction.y > 0) return field().topRoad;
    if (direction.x > 0) return field().rightRoad;
    if (direction.y < 0) return field().bottomRoad;
    return field().leftRoad;
  }

  // Declared before build_ because members are destroyed in reverse order: the scene, which was
  // given this store, is gone before the store is.
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
};

// Looks at the scene in two moments: straight after the build, with no frame run, and once the
// zoom has ended. Level 0 is already the current level although none of its cars are on the lot.
TEST_F(GameSceneTest, StartUpShowsLevelZeroEmptyBehindTheStartScreen) {
  EXPECT_TRUE(build_.errors.empty());
  const auto names = game().ButtonNames();
  // Asks only that the buttons are known by name. Some of them are hidden at this point, and
  // pressing a hidden button by name answers false, so a press would not do for this check.
  for (const char* name : {"play", "next", "restart", "replay", "skip"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(LevelController::CurrentLevel(), game().assets().levelDatabase.GetLevel(0));
  EXPECT_EQ(game().LiveCarCount(), 0);
  EXPECT_TRUE(GameController::StartStage());
  EXPECT_TRUE(game().LevelWonOrIdle());
  EXPECT_EQ(game().ScreenSize(), Vec2(1080.0f, 1920.0f));
  EXPECT_FALSE(game().InputEnabled());

  // The start panel comes with the end of the camera's zoom, and with it input.
  EXPECT_EQ(field().EnvironmentStartPanel()->titleImage->alpha(), 0.0f);
  RunSeconds(2.0);
  EXPECT_TRUE(game().InputEnabled());
  // Input is open by 2.0 s, but the title is still to fade in; the extra 30 frames give it time to
  // reach full opacity.
  RunSeconds(0.5);
  EXPECT_EQ(field().EnvironmentStartPanel()->titleImage->alpha(), 1.0f) << "the title faded in";
  const Json state = Json::parse(game().StateJson());
  EXPECT_EQ(state["level"], 0);
  EXPECT_EQ(state["cars"].size(), 0u);
}

// What a game shows of itself apart from its saved progress.
Json InMemoryState(GameScene& game) {
  // Starts from the state the game reports and adds what lives in the static controllers, so that
  // two scenes can be compared with one ==. The flow, the HUD and the level controller are
  // dereferenced, so a scene must be standing.
  Json state = Json::parse(game.StateJson());
  const GameController& flow = *GameController::instance;
  state["after33Levels"] = flow.After33Levels;
  state["dummyText"] = flow.DummyText;
  state["turns"] = flow.TurnsAfterRewardVideo;
  // Only whether there was a win is kept, not its contents.
  state["lastWin"] = GameController::LastWin().has_value();
  state["replaying"] = LevelController::isReplaying();
  const GameUIController& hud = *UIController::instance->gameUI;
  // An array whose order matters: the level text is element 0, and the test that compares a saved
  // game replaces it by that index.
  state["hud"] = {hud.levelText->text, hud.replayButton->interactable,
                  hud.skipButton->interactable};
  state["tutorial"] = TutorialController::TutorialLevel() != nullptr;
  state["hammerTargets"] = LevelController::instance->Cars.size();
  return state;
}

// The sounds the scene's own objects play (the level complete, a car through a jet zone,
// the hammer's strike) each reach the sound player as a clip the sounds folder has.
TEST_F(GameSceneTest, TheScenesOwnSoundsPlayClipsThatExist) {
  Scene& scene = game().scene();
  // Each source is paired with a label, because the assertions below run in one loop and would
  // otherwise not tell which sound failed.
  std::vector<std::pair<std::string, AudioSource*>> sources{
      {"level complete", scene.FindObjectOfType<LevelEndScreens>(true)->Complete_Sound},
      {"hammer", scene.FindObjectOfType<UITouchHandler>(true)->CarDestroy_Particle_Sound}};
  for (JettSound* zone : scene.FindObjectsOfType<JettSound>(true))
    sources.emplace_back("jet zone " + zone->gameObject().transform().parent()->gameObject().name(),
                         zone->Jett_Sound);
  RecordingSoundPlayer& player = *RecordingSoundPlayer::Of(scene);
  for (const auto& [name, source] : sources) {
    ASSERT_NE(source, nullptr) << name;
    // Emptied for each source, so that a count of exactly one call below belongs to the Play that
    // follows and not to an earlier sound.
    player.Clear();
    source->Play();
    ASSERT_EQ(player.Calls().size(), 1u) << name << " plays nothing";
    // The recorded call carries the clip's name without its extension; the file looked for is that
    // name with .wav in the sounds folder of the same assets.
    EXPECT_TRUE(fs::is_regular_file(AssetLocations::SoundsFor(UNPARK_DEFAULT_ASSETS) /
                                    (player.Calls()[0].name + ".wav")))
        << name << ": " << player.Calls()[0].name;
  }
  // Keeps the loop from passing on too little: were the search for jet zones to find none, the
  // checks above would still succeed for the two remaining sources. Two fixed sources and four
  // zones make six.
  EXPECT_EQ(sources.size(), 6u) << "the hammer, the level complete and four jet zones";
}

// Takes a snapshot 2.0 s after the build, plays a level to its win, tears the scene down and
// compares two later scenes at the same age. The equal age matters, since the start-up zoom and
// the fades change the state in the first seconds.
TEST_F(GameSceneTest, ASceneBuiltAfterAWonOneStartsFromTheSameCleanState) {
  RunSeconds(2.0);
  const Json fresh = InMemoryState(game());
  // The asserts inside this helper and WinLevel return from the helper only, and the test goes on
  // after them. The fatal check of the win stage below stops it here if the level was not won.
  PlayFromStartScreen();
  WinLevel();
  RunSeconds(1.0);
  ASSERT_TRUE(GameController::WinStage());

  // Let go before the next Build rather than by assigning over it: an assignment builds the new
  // scene while the old one still stands, and both would share the static instances. The checks
  // below show that the teardown empties those instances and the counters beside them.
  build_.scene.reset();
  EXPECT_EQ(GameController::instance, nullptr);
  EXPECT_EQ(LevelController::instance, nullptr);
  EXPECT_EQ(UIController::instance, nullptr);
  EXPECT_EQ(UITouchHandler::instance, nullptr);
  EXPECT_EQ(CameraController::instance, nullptr);
  EXPECT_EQ(TutorialController::instance, nullptr);
  EXPECT_EQ(GameSettingsPrefs::Store(), nullptr);
  EXPECT_FALSE(GameController::WinStage());
  EXPECT_FALSE(GameController::LastWin());
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 0);
  EXPECT_EQ(LevelController::CurrentLevel(), nullptr);

  // A local store is destroyed at the end of the test body, before the fixture's members. The
  // scene built on it is therefore reset further down, while the store still exists.
  MemoryPreferenceStore another;
  build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, another);
  ASSERT_TRUE(build_.ok()) << ProblemList(build_.errors);
  RunSeconds(2.0);
  EXPECT_EQ(InMemoryState(game()), fresh);

  // The first store kept only the saved progress: the level won, and its reward.
  build_.scene.reset();
  build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
  ASSERT_TRUE(build_.ok()) << ProblemList(build_.errors);
  RunSeconds(2.0);
  // The expectation is the untouched snapshot with just the saved differences patched in, so a
  // value left over from the won game shows up as a mismatch even if nobody thought to name it.
  Json saved = fresh;
  const Json now = InMemoryState(game());
  // Level ids count from zero while the labels count from one: after level 0 is won the id is 1
  // and the HUD reads "LEVEL 2".
  saved["level"] = 1;
  saved["databaseIndex"] = 1;
  saved["coins"] = game().assets().levelsReward.Level_Reward.at(1);
  // Taken from the snapshot under test, so the final comparison leaves the lot's size out.
  saved["levelSize"] = now["levelSize"];
  saved["hud"][0] = "LEVEL 2";
  saved["levelLabel"] = "LEVEL 2";
  saved["coinText"] = std::to_string(saved["coins"].get<int>());
  EXPECT_EQ(now, saved);
}

// How long a shipped test advertisement runs, with a frame to spare.
constexpr double kAdSeconds = 5.1;

// Cars in the scene that are switched on, live or not.
int ActiveCars(Scene& scene) {
  // Differs from the live count: a car that has been counted off the lot may still be driving to
  // its exit, switched on but no longer live. Comparing both with the level's own number catches a
  // car that stayed behind.
  int active = 0;
  for (MovableController* car : scene.FindObjectsOfType<MovableController>()) {
    active += car->gameObject().activeInHierarchy() ? 1 : 0;
  }
  return active;
}

TEST_F(GameSceneTest, EachWinAdvancesOneLevelAndTheNextLevelHasOnlyItsOwnCars) {
  PlayFromStartScreen();
  // Each pass begins with level `won` in play and input open, and its last check makes sure the
  // next pass begins the same way.
  for (int won = 0; won < 3; ++won) {
    WinLevel();
    // The interstitial 3 s after the win holds the game while it shows.
    RunSeconds(3.5 + kAdSeconds);
    EXPECT_FALSE(game().PressButton("replay")) << "hidden on the win screen";
    EXPECT_FALSE(game().PressButton("skip")) << "hidden on the win screen";
    // The current level has already moved on while the win screen is still up: after the first
    // win, with `won` at 0, the id is 1 before "next" is pressed.
    EXPECT_EQ(GameController::CurrentLevelId(), won + 1);
    ASSERT_TRUE(game().PressButton("next"));
    RunSeconds(1.1);
    const int own = LevelController::CurrentLevel()->MovableObjectsCount();
    EXPECT_EQ(game().LiveCarCount(), own);
    EXPECT_EQ(ActiveCars(game().scene()), own) << "no car of an earlier level stays";
    ASSERT_TRUE(game().InputEnabled());
  }
}

// Play pressed during the start-up zoom, at its end, or after it.
class PlayDuringTheZoomTest : public GameSceneTest, public ::testing::WithParamInterface<double> {};

// After the press, 59 frames run with input still closed and 2 more must find it open, so the
// opening is pinned to within a frame of one second. With the press at 0.2 s the zoom ends inside
// or near that wait, and its own opening of input must not show through.
TEST_P(PlayDuringTheZoomTest, InputOpensOneSecondAfterTheBounceInStarts) {
  RunSeconds(GetParam());
  ASSERT_TRUE(game().PressButton("play"));
  EXPECT_FALSE(game().InputEnabled());
  RunSeconds(0.98);
  EXPECT_FALSE(game().InputEnabled()) << "the zoom's end must not open it early";
  RunSeconds(0.04);
  EXPECT_TRUE(game().InputEnabled());
  // Carries even the earliest press well past the end of the zoom: 0.2 s and about 1 s and these 2
  // s make over 3 s. A start panel brought up by the zoom's end would be visible by then.
  RunSeconds(2.0);
  EXPECT_EQ(field().EnvironmentStartPanel()->startCanvasGroup->alpha(), 0.0f)
      << "no start panel over a level in play";
  EXPECT_FALSE(GameController::StartStage());
}

INSTANTIATE_TEST_SUITE_P(PressedAt, PlayDuringTheZoomTest, ::testing::Values(0.2, 1.0, 2.0),
                         [](const auto& param) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so the decimal point has to go: 0.2 becomes
                           // "2Tenths" and 1.0 becomes "10Tenths".
                           return std::to_string(static_cast<int>(param.param * 10)) + "Tenths";
                         });

// Back answers true while the game keeps the player and false when there is nothing left but to
// leave. On the start screen it runs out after the two panels; in play it goes on answering true
// with nothing to close.
TEST_F(GameSceneTest, BackClosesTheTopmostPanelAndLeavesOnlyFromTheStartScreen) {
  RunSeconds(2.0);
  GameObject& ui = *game().scene().Find("UI");
  GameObject& settings = *FindByPath(ui, "Screens/SettingsPanel");
  GameObject& store = *FindByPath(ui, "Store/StorePanel");
  ASSERT_TRUE(game().PressButton("settings"));
  ASSERT_TRUE(game().PressButton("store"));
  // Both panels are open at once, which gives the order of closing below its meaning.
  ASSERT_TRUE(settings.activeSelf() && store.activeSelf());

  EXPECT_TRUE(game().Back());  // the store is drawn over the settings
  EXPECT_FALSE(store.activeSelf());
  EXPECT_TRUE(settings.activeSelf());
  EXPECT_TRUE(game().Back());
  EXPECT_FALSE(settings.activeSelf());
  EXPECT_FALSE(game().Back());

  // In play, with nothing to close, Back leaves the level as it is.
  PlayFromStartScreen();
  ASSERT_TRUE(game().PressButton("store"));
  EXPECT_TRUE(game().Back());
  EXPECT_FALSE(store.activeSelf());
  EXPECT_TRUE(game().Back());
  EXPECT_TRUE(game().InputEnabled());
  EXPECT_EQ(game().LiveCarCount(), LevelController::CurrentLevel()->MovableObjectsCount());
}

TEST_F(GameSceneTest, StateListsTheScreensShownOverTheGame) {
  RunSeconds(2.0);
  // Parses the state afresh at each call, so the same expression can be compared before and after
  // a press. The list keeps an order, with the settings ahead of the store drawn over them.
  const auto panels = [&] { return nlohmann::json::parse(game().StateJson())["panels"]; };
  EXPECT_EQ(panels(), nlohmann::json::array());
  ASSERT_TRUE(game().PressButton("settings"));
  EXPECT_EQ(panels(), nlohmann::json({"SettingsPanel"}));
  ASSERT_TRUE(game().PressButton("store"));
  EXPECT_EQ(panels(), nlohmann::json({"SettingsPanel", "StorePanel"}));
  ASSERT_TRUE(game().Back());
  ASSERT_TRUE(game().Back());
  EXPECT_EQ(panels(), nlohmann::json::array());
}

// The start screen's tap-anywhere lies under the HUD's own buttons: a finger on the store
// or the gear opens that screen and leaves the level waiting.
TEST_F(GameSceneTest, TheStoreAndSettingsButtonsTakeTheirTapsOnTheStartScreen) {
  for (const auto& [button, panel] :
       {std::pair{"StoreButton", "StorePanel"}, std::pair{"SettingsButton", "SettingsPanel"}}) {
    SCOPED_TRACE(button);
    // Destroys the scene of the previous pass before the next one is built, since the right side
    // of an assignment is evaluated while the old value still stands.
    build_ = GameSceneBuild{};
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok());
    RunSeconds(2.0);
    GameObject* shown =
        FindByPath(*game().scene().Find("UI"), std::string("HUD/SafeArea/") + button);
    ASSERT_NE(shown, nullptr);
    // A real tap at the button's middle, in screen pixels, instead of PressButton: pressing by
    // name would not show which of two overlapping areas takes the finger. Down and up fall at one
    // point in separate frames, so nothing is dragged.
    const Vec2 at = shown->GetComponent<RectTransform>()->ScreenRect().center();
    game().PointerDown(at);
    game().RunFrame();
    game().PointerUp(at);
    game().RunFrame();
    EXPECT_EQ(nlohmann::json::parse(game().StateJson())["panels"], nlohmann::json({panel}));
    // Still the start stage, with no cars on the lot: the tap did not also reach the tap-to-play
    // underneath.
    EXPECT_TRUE(GameController::StartStage());
    EXPECT_EQ(game().LiveCarCount(), 0);
  }
}

TEST_F(GameSceneTest, BackFromTheBonusMenuReachesTheMainMenuAndLeavesFromThere) {
  LevelEndScreens& screens = *LevelEndScreens::Of(&field());
  // Opens the main menu panel directly, so the test needs no won level to reach it.
  screens.BackToMainMenu_Panel();
  ASSERT_TRUE(game().PressButton("main_bonus_menu"));
  EXPECT_TRUE(game().Back());
  EXPECT_FALSE(screens.BonusButton_Panel->activeSelf());
  EXPECT_TRUE(screens.BackToMainMenu->activeSelf());
  EXPECT_FALSE(game().Back());
}

TEST_F(GameSceneTest, PlayBringsTheCarsInAndOpensInputASecondLater) {
  RunSeconds(2.0);
  ASSERT_TRUE(game().PressButton("play"));
  EXPECT_FALSE(game().PressButton("next")) << "the level-complete panel is not up";
  // One frame brings the cars in. With the 54 and the 12 frames that follow, input is looked at
  // after 1, 55 and 67 frames, on both sides of the one second.
  game().RunFrame();
  EXPECT_FALSE(game().InputEnabled());
  EXPECT_FALSE(GameController::StartStage());
  EXPECT_EQ(game().LiveCarCount(), LevelController::CurrentLevel()->MovableObjectsCount());
  RunSeconds(0.9);
  EXPECT_FALSE(game().InputEnabled());
  RunSeconds(0.2);
  EXPECT_TRUE(game().InputEnabled());
  EXPECT_FALSE(game().LevelWonOrIdle());
}

// Follows each car from its swipe to its exit. After half a second the car must be finishing on
// the road its direction calls for, then it is counted off the lot, and a while after the win its
// object must be switched off.
TEST_F(GameSceneTest, SwipedCarsLeaveByTheirOwnRoadsAndTheLastOneWinsTheLevel) {
  PlayFromStartScreen();
  LogCapture log;
  std::vector<MovableController*> gone;
  // The bound covers waiting too: a frame run because no move was free uses up one of the 40
  // passes. It only keeps a stuck lot from looping for ever.
  for (int move = 0; game().LiveCarCount() > 0 && move < 40; ++move) {
    const std::vector<AutoplayMove> moves = FreeMoves();
    if (moves.empty()) {
      game().RunFrame();  // a leaving car may still be in the way
      continue;
    }
    const AutoplayMove next = moves.front();
    // Held by pointer from before the swipe, because once the car is counted out its index no
    // longer leads to it.
    MovableController* car = LevelObjectsSpawner::GetCar(next.index);
    const int before = game().LiveCarCount();
    Swipe(next.index, next.worldDirection);
    RunSeconds(0.5);
    // Both outcomes are right after 30 frames: a car with a long way is still finishing, while one
    // near the edge may already have been counted.
    ASSERT_TRUE(car->IsFinishing() || game().LiveCarCount() < before);
    EXPECT_EQ(car->Road(), RoadFor(next.worldDirection));
    EXPECT_EQ(car->finishSnap().finishPosition,
              LevelController::GetFinishPosition(RoadFor(next.worldDirection)));
    for (int frame = 0; frame < 600 && game().LiveCarCount() == before; ++frame) game().RunFrame();
    ASSERT_LT(game().LiveCarCount(), before) << "the car never got off the lot";
    gone.push_back(car);
  }
  EXPECT_EQ(game().LiveCarCount(), 0);
  // Several cars have left, but the log, captured since the start of play, has one finish entry:
  // the win is announced for the last car and not for each.
  EXPECT_EQ(log.Count("FINISH"), 1);
  EXPECT_TRUE(GameController::WinStage());
  EXPECT_TRUE(game().LevelWonOrIdle());

  // Counted cars drive on out of view to their exit, which frees them for their pools; the
  // interstitial 3 s after the win holds the game while it shows.
  RunSeconds(3.5 + kAdSeconds);
  for (MovableController* car : gone) EXPECT_FALSE(car->gameObject().activeSelf());

  // The level-complete panel is up: on to the next level.
  ASSERT_TRUE(game().PressButton("next"));
  RunSeconds(1.1);
  EXPECT_EQ(Json::parse(game().StateJson())["level"], 1);
  EXPECT_TRUE(game().InputEnabled());
  EXPECT_FALSE(game().LevelWonOrIdle());
  EXPECT_EQ(game().LiveCarCount(), LevelController::CurrentLevel()->MovableObjectsCount());
}

// The same swipe is made twice, first with the road triggers off and then with them on again. Only
// the triggers differ, so the first half shows that the kerbs alone stop a car and the second that
// it can still leave afterwards.
TEST_F(GameSceneTest, WithTheRoadsClosedTheKerbsKeepACarInTheLot) {
  PlayFromStartScreen();
  field().Deactive_RoadCollider();
  const std::vector<AutoplayMove> moves = FreeMoves();
  ASSERT_FALSE(moves.empty());
  MovableController* car = LevelObjectsSpawner::GetCar(moves.front().index);
  const Vec2Int size = game().LevelSize();
  Swipe(moves.front().index, moves.front().worldDirection);
  RunSeconds(2.0);
  EXPECT_FALSE(car->IsFinishing());
  EXPECT_FALSE(car->isMoving());
  const Vec3 at = car->Position();
  // The lot spans 0 to size.x along x and 0 to size.y along z, so the cell size's y is compared
  // with the position's z.
  EXPECT_TRUE(at.x > 0.0f && at.x < static_cast<float>(size.x) && at.z > 0.0f &&
              at.z < static_cast<float>(size.y))
      << "stopped at " << at.x << ", " << at.z;

  // Switching the roads on is a routine that runs over several frames, so it has to be started on
  // the field and given time before the second swipe.
  field().StartRoutine(field().Active_RoadCollider());
  RunSeconds(1.1);
  const int before = game().LiveCarCount();
  // The move found at the start still holds: no car has left, so the index leads to the same car,
  // which has only travelled along its own line.
  Swipe(moves.front().index, moves.front().worldDirection);
  RunSeconds(3.0);
  EXPECT_LT(game().LiveCarCount(), before);
}

// A lone car on a 5 x 5 lot, sent off toward `direction` facing `angle`: forward when it
// faces that way, reversing otherwise.
struct Departure {
  const char* name;
  // Degrees about the vertical, turning from top to right: 0 faces {0, 1}, 90 faces {1, 0}, 180
  // faces {0, -1} and 270 faces {-1, 0}. A car at 270 sent toward {1, 0} therefore reverses.
  int angle;
  Vec2Int direction;
};

// Found by GoogleTest through the argument's namespace. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const Departure& c, std::ostream* os) {
  *os << c.name;
}

class DepartureTest : public GameSceneTest, public ::testing::WithParamInterface<Departure> {};

TEST_P(DepartureTest, EveryRoadTakesItsCarOutOfViewToItsExit) {
  // PlayAlone dereferences this panel without asking, so its absence is caught here as a readable
  // failure.
  ASSERT_NE(game().scene().Find("UI")->transform().Find("StartPanel"), nullptr);
  // The level controller keeps the level until the scene is gone.
  static Level level;
  // The static outlives one test and is shared by the parameters that run in the same process, so
  // the cars of the previous case are cleared first.
  level = Level{};
  level.size = {5, 5};
  level.movableObjects.push_back(
      {game().assets().levelDatabase.FindMovableObject("car_2"), {2, 2}, GetParam().angle});
  PlayAlone(level);
  MovableController* car = LevelObjectsSpawner::GetCar(0);
  Swipe(0, GetParam().direction);
  RunSeconds(0.5);
  ASSERT_TRUE(car->IsFinishing());
  EXPECT_EQ(car->Road(), RoadFor(GetParam().direction));
  // Up to 600 frames, ten seconds, for the car to be counted off the lot; the three seconds after
  // that are for the drive to its exit, where it is switched off.
  for (int frame = 0; frame < 600 && game().LiveCarCount() > 0; ++frame) game().RunFrame();
  ASSERT_EQ(game().LiveCarCount(), 0);
  RunSeconds(3.0);
  EXPECT_FALSE(car->gameObject().activeSelf())
      << "stopped at " << car->Position().x << ", " << car->Position().z;
  EXPECT_FALSE(car->isTriggerWithProcess) << "the exit forgets the route";
}

INSTANTIATE_TEST_SUITE_P(Roads, DepartureTest,
                         ::testing::Values(Departure{"TopForward", 0, {0, 1}},
                                           Departure{"RightReversing", 270, {1, 0}},
                                           Departure{"BottomForward", 180, {0, -1}},
                                           Departure{"LeftReversing", 90, {-1, 0}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// On the largest lot the game takes, a car far along an edge from where its road begins
// still meets that road and leaves: one near the left end of the bottom edge, one near the
// right end of the top edge.
TEST_F(GameSceneTest, OnTheLargestLotACarLeavesFromEitherEndOfAnEdge) {
  static Level level;
  level = Level{};
  level.size = {100, 100};
  const MovableObject* kind = game().assets().levelDatabase.FindMovableObject("car_2");
  // Facing 180 at x = 8 it drives straight down to the left end of the bottom edge; the second
  // car, facing 0 at x = 92, drives up to the right end of the top one. Their columns lie far
  // apart, so neither blocks the other.
  level.movableObjects.push_back({kind, {8, 50}, 180});
  level.movableObjects.push_back({kind, {92, 50}, 0});
  PlayAlone(level);
  MovableController* down = LevelObjectsSpawner::GetCar(0);
  MovableController* up = LevelObjectsSpawner::GetCar(1);
  // Each swipe runs a single frame, so the first car is still on the lot when the second is
  // addressed by index 1.
  Swipe(0, {0, -1});
  Swipe(1, {0, 1});
  for (int frame = 0; frame < 1200 && !(down->IsFinishing() && up->IsFinishing()); ++frame)
    game().RunFrame();
  EXPECT_TRUE(down->IsFinishing())
      << "stopped at " << down->Position().x << ", " << down->Position().z;
  EXPECT_TRUE(up->IsFinishing()) << "stopped at " << up->Position().x << ", " << up->Position().z;
  EXPECT_EQ(down->Road(), field().bottomRoad);
  EXPECT_EQ(up->Road(), field().topRoad);
}

// ---- The field's pieces, laid out for a level ----

struct Box {
  // Starts inside out, so that the first point taken in sets both corners. The upper corner needs
  // lowest(): min() of a float is the smallest positive value, and a box lying wholly below zero
  // would come out wrong.
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{std::numeric_limits<float>::lowest()};
};

// The world-aligned box around a collider that may be turned or scaled: the eight corners are
// carried into the world one by one and enclosed. Transforming just the two extreme corners could
// swap them under a rotation.
Box WorldBox(const BoxCollider& collider) {
  Box box;
  const Vec3 half = collider.size() * 0.5f;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the counter choose the sign on each axis: corner 5, binary 101, is +x, -y,
    // +z.
    const Vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                     corner & 4 ? half.z : -half.z};
    const Vec3 world = collider.transform().TransformPoint(collider.center() + local);
    box.min = glm::min(box.min, world);
    box.max = glm::max(box.max, world);
  }
  return box;
}

// Every solid box of the field: the kerbs and the corner pieces.
std::vector<Box> SolidBoxes(Scene& scene) {
  std::vector<Box> boxes;
  for (BoxCollider* collider : scene.FindObjectsOfType<BoxCollider>(true)) {
    // Triggers are left out because cars pass through them; the road bands are among those and are
    // measured separately.
    if (!collider->isTrigger() && collider->gameObject().layer() == 0) {
      boxes.push_back(WorldBox(*collider));
    }
  }
  return boxes;
}

struct LotSize {
  Vec2Int cells;
};

// Serves as the test's name as well as its printed value, for example "4x6", so it must keep to
// letters, digits and underscores.
void PrintTo(const LotSize& size, std::ostream* os) {
  *os << size.cells.x << "x" << size.cells.y;
}

class FieldLayoutTest : public GameSceneTest, public ::testing::WithParamInterface<LotSize> {};

TEST_P(FieldLayoutTest, KerbsSitJustOutsideAndRoadTriggersCoverEveryEdge) {
  Level level;
  level.size = GetParam().cells;
  field().Init(level, false);
  const float w = static_cast<float>(level.size.x);
  const float h = static_cast<float>(level.size.y);
  // A parked car keeps 0.1 from its cells' edges; a driving one moves this far per step.
  constexpr float kParkedGap = 0.1f;
  // The distance a car at full speed covers in one physics step, read from the car's own template
  // so that the check follows a change of speed or step.
  const float step =
      game().scene().time().fixedDeltaTime() * TemplateLibrary::Of(game().scene())
                                                   ->Find("car_2")
                                                   ->GetComponent<MovableController>()
                                                   ->maxSpeed;

  // Per side: how deep into the lot a box reaches (as a distance past the edge line, so
  // negative is inside) and the span it covers along the edge.
  struct Side {
    const char* name;
    Transform* road;
    // Turns four differently placed edges into one measure. On a lot 6 high, a top box starting at
    // z = 5.95 has depth 5.95 - 6 = -0.05; a bottom box ending at z = 0.05 has depth -0.05 too.
    // The lambdas capture nothing, since plain function pointers hold them, so the sizes come in
    // as arguments.
    float (*depth)(const Box&, float w, float h);
    float (*from)(const Box&);
    float (*to)(const Box&);
    float length;
  };
  const Side sides[] = {
      {"top", field().topRoad, [](const Box& b, float, float hh) { return b.min.z - hh; },
       [](const Box& b) { return b.min.x; }, [](const Box& b) { return b.max.x; }, w},
      {"right", field().rightRoad, [](const Box& b, float ww, float) { return b.min.x - ww; },
       [](const Box& b) { return b.min.z; }, [](const Box& b) { return b.max.z; }, h},
      {"bottom", field().bottomRoad, [](const Box& b, float, float) { return -b.max.z; },
       [](const Box& b) { return b.min.x; }, [](const Box& b) { return b.max.x; }, w},
      {"left", field().leftRoad, [](const Box& b, float, float) { return -b.max.x; },
       [](const Box& b) { return b.min.z; }, [](const Box& b) { return b.max.z; }, h},
  };
  const std::vector<Box> solids = SolidBoxes(game().scene());
  ASSERT_FALSE(solids.empty());
  for (const Box& solid : solids) {
    // A box overlaps the lot only when all four comparisons hold. They are strict, so a kerb that
    // merely touches the edge line is accepted.
    EXPECT_FALSE(solid.max.x > 0.0f && solid.min.x < w && solid.max.z > 0.0f && solid.min.z < h)
        << "a kerb reaches into the lot at " << solid.min.x << ", " << solid.min.z;
  }
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    const Box band = WorldBox(*side.road->gameObject().GetComponent<BoxCollider>());
    // Has to lie between -0.1 and 0: far enough in that a driving car meets the trigger, yet short
    // of a car parked in the edge cells.
    const float band_depth = side.depth(band, w, h);
    EXPECT_LT(band_depth, 0.0f) << "the band reaches into the lot";
    EXPECT_GT(band_depth, -kParkedGap) << "but not into a parked car";
    EXPECT_LE(side.from(band), 0.0f);
    EXPECT_GE(side.to(band), side.length);
    // The solid boxes beside this edge close it and stand beyond what one step past the
    // band's edge can reach, so a car always enters the band before it touches them.
    float covered_to = 0.0f;
    std::vector<Box> beside;
    for (const Box& solid : solids) {
      const float depth = side.depth(solid, w, h);
      // Picks the solids that belong to this edge: those of the opposite edge or running along the
      // sides come out negative, and 2 units outward is the limit for being beside it.
      if (depth >= 0.0f && depth < 2.0f) beside.push_back(solid);
    }
    // The sweep below reads the boxes from one end of the edge to the other and would see gaps
    // that are not there if they came unsorted.
    std::sort(beside.begin(), beside.end(),
              [&](const Box& a, const Box& b) { return side.from(a) < side.from(b); });
    for (const Box& solid : beside) {
      EXPECT_GT(side.depth(solid, w, h), band_depth + step);
      // A box extends the covered stretch only if it begins at or before its end. On an edge of 4,
      // boxes 0 to 3 and 2 to 4 cover it all; boxes 0 to 2 and 3 to 4 stop at 2, and the check
      // after the loop fails.
      if (side.from(solid) <= covered_to) covered_to = std::max(covered_to, side.to(solid));
    }
    EXPECT_GE(covered_to, side.length) << "the kerbs leave a gap";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FieldLayoutTest,
                         ::testing::Values(LotSize{{4, 6}}, LotSize{{9, 14}}, LotSize{{100, 100}}),
                         [](const auto& param_info) {
                           return ::testing::PrintToString(param_info.param);
                         });

// ---- A broken scene file ----

class BrokenSceneTest : public ::testing::Test {
 protected:
  // Gives each test its own copy of the assets to break. The process id and the test's name keep
  // tests running side by side apart, and a leftover directory is removed first because copying
  // onto existing files is an error. The intact scene is then parsed for the tests to edit.
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test holds a slash, which would otherwise split the directory
    // name in two.
    std::replace(test.begin(), test.end(), '/', '_');
    dir_ = fs::temp_directory_path() / ("unpark_scene_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(dir_);
    fs::copy(UNPARK_DEFAULT_ASSETS, dir_, fs::copy_options::recursive);
    std::ifstream(dir_ / kSceneFile) >> scene_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
  // file closed before Build reads it.
  GameSceneBuild BuildWith(const std::string& text) {
    std::ofstream(dir_ / kSceneFile, std::ios::trunc) << text;
    return GameScene::Build(dir_, store_);
  }

  fs::path dir_;
  Json scene_;
  MemoryPreferenceStore store_;
};

// The element named `name` of the list at `key` of `object`; `path` follows it down.
Json& Named(Json& object, const char* key, const char* name, std::string& path) {
  // A missing key yields a null here, whose size is 0, so the search ends in the throw. GoogleTest
  // reports that as a failure, and a scene file whose objects were renamed is noticed at once. The
  // path grows only on a match, so nested calls build up the like of "/objects/3/children/1".
  Json& list = object[key];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]["name"] != name) continue;
    path += std::string("/") + key + "/" + std::to_string(i);
    return list[i];
  }
  throw std::runtime_error(std::string("no object ") + name);
}

// The store's Store_Manager description; `path` follows it down.
Json& StoreManager(Json& scene, std::string& path) {
  // The inner call finishes before the outer one begins, so the path receives the "/objects" part
  // ahead of the "/children" part.
  Json& store = Named(Named(scene, "objects", "UI", path), "children", "Store", path);
  Json& components = store["components"];
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i]["type"] != "Store_Manager") continue;
    path += "/components/" + std::to_string(i);
    return components[i];
  }
  throw std::runtime_error("no Store_Manager");
}

// Sets one field of the store and answers its path.
std::string StoreField(Json& scene, const char* key, const Json& value) {
  // Answers the path a report must name: the component's own path with the key after it.
  std::string at;
  StoreManager(scene, at)[key] = value;
  return at + "/" + key;
}

struct BrokenScene {
  const char* name;
  // Breaks the scene and answers where the problem must be reported.
  std::string (*edit)(Json& scene);
  // Compared as a substring, so a case can leave out the parts of the wording it does not care
  // about, such as the suggestion after "did you mean".
  const char* message;  // a fragment of the message
};

void PrintTo(const BrokenScene& c, std::ostream* os) {
  *os << c.name;
}

class BrokenSceneCaseTest : public BrokenSceneTest,
                            public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BrokenSceneCaseTest, IsReportedWithFilePathAndMessage) {
  // Edits a copy and writes it into the temporary directory; the fixture's parsed scene stays
  // whole.
  Json scene = scene_;
  const std::string path = GetParam().edit(scene);
  const GameSceneBuild build = BuildWith(scene.dump());
  EXPECT_EQ(build.scene, nullptr);
  bool found = false;
  for (const AssetProblem& problem : build.errors) {
    // File, path and message must agree within one problem, but other problems may stand beside
    // it, since one broken value can have several consequences.
    found |= problem.file == kSceneFile && problem.path == path &&
             problem.message.find(GetParam().message) != std::string::npos;
  }
  EXPECT_TRUE(found) << "wanted " << path << ": " << GetParam().message << "\ngot:\n"
                     << ProblemList(build.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, BrokenSceneCaseTest,
    ::testing::Values(
        BrokenScene{"UnknownAction",
                    [](Json& s) {
                      std::string at;
                      // The edits pick components by position, here the second one, so changing
                      // the order of components in the scene file calls for changing these indices
                      // and the paths returned with them.
                      Named(s, "objects", "MainCamera",
                            at)["components"][1]["onStartupZoomFinished"][0] = "dance";
                      return at + "/components/1/onStartupZoomFinished/0";
                    },
                    "unknown action \"dance\""},
        BrokenScene{"SceneWideReferenceToNothing",
                    [](Json& s) {
                      std::string at;
                      Named(s, "objects", "LevelController", at)["components"][0]["environment"] =
                          "/Feld";
                      return at + "/components/0/environment";
                    },
                    "no object \"/Feld\""},
        BrokenScene{"SecondGameController",
                    [](Json& s) {
                      std::string at;
                      // A deep copy, made before the list grows: appending may move the list's
                      // elements and would leave a reference into it dangling.
                      Json copy = Named(s, "objects", "GameController", at);
                      copy["name"] = "AnotherGameController";
                      s["objects"].push_back(copy);
                      // An empty path stands for the file as a whole: two controllers are a
                      // problem of the scene and not of either object.
                      return std::string();
                    },
                    "exactly one GameController, found 2"},
        BrokenScene{"RoadWithoutTrigger",
                    [](Json& s) {
                      std::string at;
                      Json& roads =
                          Named(Named(s, "objects", "Field", at), "children", "Roads", at);
                      Named(roads, "children", "TopRoad", at)["components"][0]["isTrigger"] = false;
                      return std::string();
                    },
                    "topRoad \"TopRoad\" needs a trigger BoxCollider"},
        BrokenScene{"SoundWithoutClip",
                    [](Json& s) {
                      std::string at;
                      Json& field = Named(s, "objects", "Field", at);
                      Json& sounds = Named(field, "children", "Sounds", at);
                      // The value is removed altogether, and the report must name the path where
                      // it would have stood.
                      Named(sounds, "children", "CompleteSound", at)["components"][0].erase("clip");
                      return at + "/components/0/clip";
                    },
                    "missing; a AudioSource needs it"},
        BrokenScene{"ClipWithNoSoundFile",
                    [](Json& s) {
                      std::string at;
                      Json& hammer = Named(s, "objects", "Hammer", at);
                      Named(hammer, "children", "DestroySound", at)["components"][0]["clip"] =
                          "crash";
                      return at + "/components/0/clip";
                    },
                    "no clip \"crash\" in sounds/; did you mean"},
        BrokenScene{"DuplicateButtonName",
                    [](Json& s) {
                      std::string at;
                      Json& hud = Named(Named(s, "objects", "UI", at), "children", "HUD", at);
                      Json& area = Named(hud, "children", "SafeArea", at);
                      Json& slot = Named(area, "children", "SkipSlot", at);
                      Named(slot, "children", "SkipButton", at)["components"][2]["name"] = "replay";
                      return at + "/components/2/name";
                    },
                    "another button is named \"replay\""},
        BrokenScene{"HammerPriceAnIntsLowest",
                    [](Json& s) { return StoreField(s, "Hammer_BuyCoin_Index", -2147483648LL); },
                    "must be from 0 to 1000000000, found -2147483648"},
        BrokenScene{"TrailPriceThatPaysThePlayer",
                    [](Json& s) {
                      std::string at;
                      Json& store = StoreManager(s, at);
                      store["Particle_BuyCoin_Index"][1]["coins"] = -100;
                      return at + "/Particle_BuyCoin_Index/1/coins";
                    },
                    "must be from 0 to 1000000000, found -100"},
        BrokenScene{"RemoverPricePastABalance",
                    [](Json& s) {
                      std::string at;
                      // One more than the upper bound, so the case fails if the limit is loosened
                      // even by one.
                      StoreManager(s, at)["Hurdle_Remove_BuyCoin_Index"][0]["coins"] = 1000000001;
                      return at + "/Hurdle_Remove_BuyCoin_Index/0/coins";
                    },
                    "must be from 0 to 1000000000, found 1000000001"},
        BrokenScene{"BoosterGrantPastACounter",
                    [](Json& s) {
                      std::string at;
                      Named(s, "objects", "LevelController",
                            at)["components"][0]["Hammer_Counter_Index"] = 2147483647;
                      return at + "/components/0/Hammer_Counter_Index";
                    },
                    "must be from 0 to 1000000000, found 2147483647"},
        BrokenScene{"EmptyPanelReference",
                    [](Json& s) { return StoreField(s, "Gadget_Panel", ""); },
                    "an empty path names no object"},
        BrokenScene{"EmptyPathInAList",
                    [](Json& s) {
                      std::string at;
                      StoreManager(s, at)["Child_Deactivate"][2] = "";
                      return at + "/Child_Deactivate/2";
                    },
                    "an empty path names no object"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The same scene with one key of the store written twice: the parser alone would keep
// the last one and say nothing.
TEST_F(BrokenSceneTest, AKeyWrittenTwiceIsReportedWhereItIs) {
  // The duplicate is put in as text, because a parsed Json object holds each key once and could
  // not express it. StoreManager is called here for the path alone.
  std::string at;
  StoreManager(scene_, at);
  // dump() without arguments writes no spaces, which is why the text can be searched for in this
  // form. It also relies on the price being 80 in the scene file, and the check on `found` speaks
  // up when that changes.
  const std::string price = "\"Hammer_BuyCoin_Index\":80";
  std::string text = scene_.dump();
  const std::size_t found = text.find(price);
  ASSERT_NE(found, std::string::npos);
  text.insert(found + price.size(), ",\"Hammer_BuyCoin_Index\":-5");
  const GameSceneBuild build = BuildWith(text);
  EXPECT_EQ(build.scene, nullptr);
  ASSERT_FALSE(build.errors.empty());
  EXPECT_EQ(build.errors[0].Format(),
            std::string(kSceneFile) + ": " + at +
                "/Hammer_BuyCoin_Index: the key \"Hammer_BuyCoin_Index\" is written twice in "
                "this object; keep one");
}

// A panel added to the scene file alone, hidden under a canvas and opened by its own
// button, is a screen that `state` lists.
TEST_F(BrokenSceneTest, ANewScreenIsListedWithNoChangeButTheScene) {
  std::string at;
  Json& ui = Named(scene_, "objects", "UI", at);
  // The innermost braces are a key and its value, the next make them an object, and the outer ones
  // an array with that object as its single component.
  Named(ui, "children", "Screens", at)["children"].push_back(
      {{"name", "NewsPanel"}, {"active", false}, {"components", {{{"type", "RectTransform"}}}}});
  Json& area = Named(Named(ui, "children", "HUD", at), "children", "SafeArea", at);
  // A copy of the settings button, so the new one arrives with a complete set of components; its
  // object name, press name and target panel are then replaced. The copy also has to exist before
  // the list it came from grows.
  Json button = Named(area, "children", "SettingsButton", at);
  button["name"] = "NewsButton";
  button["components"][2]["name"] = "news";
  button["components"][3]["panel"] = "/UI/Screens/NewsPanel";
  area["children"].push_back(button);
  GameSceneBuild build = BuildWith(scene_.dump());
  ASSERT_TRUE(build.ok()) << ProblemList(build.errors);
  RunSceneSeconds(*build.scene, 2.0);
  ASSERT_TRUE(build.scene->PressButton("news"));
  EXPECT_EQ(Json::parse(build.scene->StateJson())["panels"], Json({"NewsPanel"}));
}

TEST_F(BrokenSceneTest, ShortWaypointDataIsReportedAgainstItsOwnFile) {
  std::string at;
  Json& field = Named(scene_, "objects", "Field", at);
  // Adds a fifth marker to the field's list, and the next line adds the object it refers to, so
  // the reference itself is sound. What remains is a disagreement with the four positions in the
  // data file, and the report names that file instead of the scene.
  field["components"][2]["CubeDistance"].push_back("Waypoints/Marker_4");
  Named(field, "children", "Waypoints", at)["children"].push_back({{"name", "Marker_4"}});
  const GameSceneBuild build = BuildWith(scene_.dump());
  EXPECT_EQ(build.scene, nullptr);
  ASSERT_FALSE(build.errors.empty());
  EXPECT_EQ(build.errors[0].Format(),
            "data/way_point_pos.json: /_Levels/0/cube_Pos: has 4 positions; the field has 5 "
            "waypoint markers");
}

TEST_F(BrokenSceneTest, BrokenLevelDataAndABrokenSceneFileAreReportedTogether) {
  // Replaces the file with valid JSON that lacks its one needed list, while the scene file gets a
  // number where a list belongs. Both must turn up in a single build, so a fault in one file may
  // not end the reading of the other.
  std::ofstream(dir_ / "data" / "levels_reward.json", std::ios::trunc) << "{\"format\": 1}";
  std::string at;
  Named(scene_, "objects", "MainCamera", at)["components"][1]["onStartupZoomFinished"] = 3;
  const GameSceneBuild build = BuildWith(scene_.dump());
  EXPECT_EQ(build.scene, nullptr);
  const auto reported = [&](const std::string& file, const std::string& path) {
    return std::any_of(build.errors.begin(), build.errors.end(), [&](const AssetProblem& problem) {
      return problem.file == file && problem.path == path;
    });
  };
  EXPECT_TRUE(reported("data/levels_reward.json", "/Level_Reward")) << ProblemList(build.errors);
  EXPECT_TRUE(reported(std::string(kSceneFile), at + "/components/1/onStartupZoomFinished"))
      << ProblemList(build.errors);
}

TEST_F(BrokenSceneTest, BadJsonAndAMissingFileAreReported) {
  GameSceneBuild build = BuildWith("{\"format\": 1,\n  \"objects\": [ }");
  EXPECT_EQ(build.scene, nullptr);
  ASSERT_FALSE(build.errors.empty());
  EXPECT_EQ(build.errors[0].file, kSceneFile);
  EXPECT_NE(build.errors[0].message.find("line 2"), std::string::npos) << ProblemList(build.errors);

  // Calls Build directly from here on, because BuildWith would write the file again.
  fs::remove(dir_ / kSceneFile);
  build = GameScene::Build(dir_, store_);
  EXPECT_EQ(build.scene, nullptr);
  ASSERT_EQ(build.errors.size(), 1u) << ProblemList(build.errors);
  EXPECT_EQ(build.errors[0].Format(),
            "scene/scene.json: missing: the assets directory has no scene file");
}

// With reduced motion the turn is a cut behind a short dip through black: the camera is
// never seen between the two framings, and the screen is clear again after the fade.
TEST_F(GameSceneTest, WithReducedMotionATurnIsACutHiddenByAShortFade) {
  // Set once the scene stands, since the preferences are kept through the store that the scene
  // installs.
  GameSettingsPrefs::Set(GameSettingsPrefs::REDUCED_MOTION_KEY, true);
  RunSeconds(2.0);  // past the start-up zoom and the fade in from black
  ASSERT_FALSE(UIController::FadeShown());
  Level level;
  level.size = {6, 10};
  CameraController::Init(level);
  const Vec3 menu = CameraController::Position();
  CameraController::ChangeAngleToGamePosition(level);
  EXPECT_TRUE(UIController::FadeShown());
  const Ticks fade = GameTime::ToTicks(CameraController::instance->calmTurnFadeSeconds);
  // A thousandth of a second, far shorter than a played frame, so that a camera gliding between
  // the framings would be caught on the way.
  const Ticks frame = GameTime::kTicksPerSecond / 1000;
  // Equal to the menu view until the camera first leaves it; the first different position is then
  // taken as the game view. Each later frame must show one of those two, so a gradual turn fails
  // on its second step.
  Vec3 game_view = menu;
  for (Ticks elapsed = 0; elapsed < fade; elapsed += frame) {
    game().scene().Frame(frame);
    const Vec3 at = CameraController::Position();
    if (at != menu && game_view == menu) game_view = at;
    EXPECT_TRUE(at == menu || at == game_view) << "between framings at tick " << elapsed;
  }
  game().scene().Frame(frame);
  EXPECT_FALSE(UIController::FadeShown());
  // Without this the loop would also pass for a camera that never moved.
  EXPECT_NE(game_view, menu);
  EXPECT_NEAR(CameraController::Euler().y, 345.0f, 1e-3f) << "the game framing's turn";

  // A turn asked for while the screen is already black simply cuts.
  UIController::DoHidden([&] {
    CameraController::ChangeAngleToMenuPosition(level);
    EXPECT_EQ(CameraController::Position(), menu);
  });
  RunSeconds(1.0);
  // A second later the camera is still there, so no delayed cut was left waiting behind the fade.
  EXPECT_EQ(CameraController::Position(), menu);
}

}  // namespace
}  // namespace unpark
