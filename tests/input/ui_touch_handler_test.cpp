/*
 * Drives the touch handler with queued finger events on a small lot and checks which touches move
 * the car, tap scenery, press a world button or spend a move. The fixture builds the headless
 * scene, adds the camera controller, event system, HUD and end screens, then shows a lot with one
 * car. Tests queue presses, drags and lifts, run a frame so that they are handled in the order
 * queued, and then look at the handler, the car and the recorded analytics. The input switch and
 * the level numbers are static state, so what a test sets there must be in place before the frame
 * that uses it.
 */
#include "input/ui_touch_handler.h"

#include <gtest/gtest.h>

#include "game/shipped_headless_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "core/game_layers.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/scenery_prop.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/analytics/recording_design_event_client.h"
#include "platform/analytics/recording_event_analytics_client.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "support/fixture_scene.h"
#include "support/headless_scene.h"
#include "support/test_hud.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// A prop that counts its taps.
class CountingProp : public ComponentOf<CountingProp, EnvironmentProp> {
 public:
  void Tap() override { ++taps; }
  int taps = 0;
};

// The headless game scene with what a finger on the field needs on top: the main camera
// under its controller, the event system, and from the fixture touch_interface.json the
// touch handler as its input surface, the move budget and the analytics fronts; then the
// HUD and a playing field with its end screens.
// The lot holds one car lying along x, at cells (2, 2) and (3, 2).
class TouchFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_ = BuildShippedHeadlessScene();
    ASSERT_TRUE(build_.ok()) << FirstProblem(build_);
    // Set ahead of the interface and the first frame, so that the scene starts on the number the
    // fixture asked for.
    GameController::SetCurrentLevelId(levelNumberAtStart);
    AddInterface();
    // A failed assertion in AddInterface returns from that function alone, so SetUp has to look
    // for it and stop before using pointers that were never set.
    if (HasFatalFailure()) return;
    // A new handler starts with input closed, so the switch is opened once the fixture has created
    // it.
    UITouchHandler::SetEnabled(true);

    level.size = {6, 6};
    // Placed at cell (3, 2) and turned by 90 degrees, the car reaches back along x to cell (2, 2).
    level.movableObjects.push_back({database().FindMovableObject("car_2"), {3, 2}, 90});
    headless().ShowLevel(level);
    CameraController::Init(level);
    car = LevelObjectsSpawner::GetCar(0);
    ASSERT_NE(car, nullptr);
    scene().RunFrames(1);
  }

  // Members are destroyed in reverse order, which would take the level away before the scene that
  // shows it. Ending the scene here keeps the level alive for as long as the scene is.
  void TearDown() override { build_.scene.reset(); }

  void AddInterface() {
    GameObject& cameraObject = *scene().Find("MainCamera");
    cameraObject.transform().SetEulerAngles({60.0f, 0.0f, 0.0f});
    cameraObject.AddComponent<CameraController>();
    // The scene takes ownership of the event system; the fixture keeps a plain pointer for
    // queueing touches.
    events = &scene().AddService<EventSystem>(std::make_unique<EventSystem>());
    GameController::instance->SetEventSystem(events);

    // These clients keep the events sent to them, so tests can compare names and values
    // afterwards.
    eventClient = &RecordingEventAnalyticsClient::AddTo(scene());
    designClient = &RecordingDesignEventClient::AddTo(scene());
    const FixtureLoad load = LoadFixture(scene(), "touch_interface.json");
    ASSERT_TRUE(load.ok()) << load.FirstProblem();
    tries = load.Root("NumberOfTries").GetComponent<NumberOfTries>();
    // Has to be set before the scene starts, because the text with the number is written then.
    tries->TriesForThisLevel = triesAtStart;
    firebase = load.Root("Firebase").GetComponent<FirebaseConnection>();
    analytics = load.Root("Analytics").GetComponent<AnalyticsMediator>();
    handler = load.Root("InputSurface").GetComponent<UITouchHandler>();
    hud = AddTestHud(scene());

    // A field of the level's end screens only, which the data would refuse for want of its
    // kerbs, roads and scenery.
    GameObject& fieldObject = scene().CreateObject("Environment");
    field = &fieldObject.AddComponent<EnvironmentController>();
    screens = &fieldObject.AddComponent<LevelEndScreens>();
    screens->Complete_Panel = &scene().CreateObject("CompletePanel");
    // The level flow reaches the end screens through the level controller, so the hand-made field
    // is hooked in here.
    LevelController::instance->environment = field;
  }

  // Where `world` appears on screen now.
  Vec2 ScreenOf(Vec3 world) const {
    // The third component is dropped, since touches are given in two screen coordinates.
    const Vec3 screen = CameraController::MainCamera()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  // Whole pixels, so offsets from it are exact.
  Vec2 CarOnScreen() const { return glm::round(ScreenOf(CarCentre())); }
  // Aims 0.4 above the car's position, at its body rather than at the ground under it.
  Vec3 CarCentre() const { return car->Position() + Vec3{0.0f, 0.4f, 0.0f}; }

  // A box collider at `center` on `layer`, tagged `tag`.
  GameObject& AddBox(const std::string& name, Vec3 center, int layer,
                     const std::string& tag = "Untagged") {
    GameObject& object = scene().CreateObject(name);
    object.transform().SetPosition(center);
    object.SetLayer(layer);
    object.SetTag(tag);
    object.AddComponent<BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    return object;
  }

  // A finger down on the car, moved through `offsets` from there, all in one frame.
  void SwipeCar(const std::vector<Vec2>& offsets) {
    // Taken once, so every offset counts from the press. No lift is queued, which lets a test see
    // whether the press is still open afterwards.
    const Vec2 press = CarOnScreen();
    events->QueuePointerDown(press);
    for (Vec2 offset : offsets) events->QueueDrag(press + offset);
    scene().RunFrames(1);
  }

  HeadlessScene& headless() { return *build_.scene; }
  Scene& scene() { return headless().scene(); }
  const LevelDatabase& database() { return headless().assets().levelDatabase; }

  // A derived fixture changes these two in its constructor, which runs before SetUp reads them.
  int levelNumberAtStart = 0;
  int triesAtStart = 0;
  HeadlessSceneBuild build_;
  Level level;
  // This and the pointers below belong to the scene and are not to be used once TearDown has ended
  // it.
  MovableController* car = nullptr;
  EventSystem* events = nullptr;
  UITouchHandler* handler = nullptr;
  NumberOfTries* tries = nullptr;
  TestHud hud;
  FirebaseConnection* firebase = nullptr;
  RecordingEventAnalyticsClient* eventClient = nullptr;
  RecordingDesignEventClient* designClient = nullptr;
  AnalyticsMediator* analytics = nullptr;
  EnvironmentController* field = nullptr;
  LevelEndScreens* screens = nullptr;
};

// Finger offsets are screen pixels from the press; the car lies along x.
struct SwipeCase {
  const char* name;
  // Each offset is a separate drag event of one touch, counted from the press and not from the
  // drag before it.
  std::vector<Vec2> offsets;
  bool moves;
  Vec3 direction;  // of the move, when there is one
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << c.name;
}

class TouchSwipeTest : public TouchFieldTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(TouchSwipeTest, OnlyTheFirstDragBeyondFiftyPixelsMovesTheCar) {
  const SwipeCase& c = GetParam();
  SwipeCar(c.offsets);
  EXPECT_EQ(car->isMoving(), c.moves);
  // The replay button shows up with the first move, so it tells the same story as the car.
  EXPECT_EQ(hud.ReplayShown(), c.moves);
  // A drag that moves the car also ends the press, which is why later drags of the same touch have
  // no effect.
  EXPECT_EQ(handler->isMouseDown(), !c.moves) << "an unmoved press stays open";
  if (c.moves) {
    EXPECT_EQ(car->movementDirection(), c.direction);
  }
}

// The limit is strict and measures the whole offset: {30, 40} is exactly 50 long and does nothing,
// while 50.5 moves the car. The direction then comes from the part along x: {-20, 200} is about
// 201 long and goes left because of its -20. With no part along x, as in {0, 200}, the car goes
// right. In the case with three drags, 20 is too short, 60 moves the car right and -300 arrives
// after the press has ended.
INSTANTIATE_TEST_SUITE_P(
    Swipes, TouchSwipeTest,
    ::testing::Values(SwipeCase{"ExactlyFiftyLeft", {{-50.0f, 0.0f}}, false, {}},
                      SwipeCase{"ExactlyFiftyDiagonal", {{30.0f, 40.0f}}, false, {}},
                      SwipeCase{"JustBeyondFiftyLeft", {{-50.5f, 0.0f}}, true, axis::kLeft},
                      SwipeCase{"LaterDragsOfTheTouchDoNothing",
                                {{20.0f, 0.0f}, {60.0f, 0.0f}, {-300.0f, 0.0f}},
                                true,
                                axis::kRight},
                      // Only the component along the car's axis counts.
                      SwipeCase{"FarUpALittleLeft", {{-20.0f, 200.0f}}, true, axis::kLeft},
                      SwipeCase{"PurelyUp", {{0.0f, 200.0f}}, true, axis::kRight},
                      SwipeCase{"PurelyDown", {{0.0f, -200.0f}}, true, axis::kRight}),
    [](const ::testing::TestParamInfo<SwipeCase>& param) { return std::string(param.param.name); });

TEST_F(TouchFieldTest, APressNeedsAnInteractableCarUnderTheFinger) {
  // The swipe is long enough to move the car, so only its being closed to touches can stop it.
  car->SetInteractable(false);
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_FALSE(car->isMoving());

  car->SetInteractable(true);
  // World point (0.5, 5.5) is the middle of cell (0, 5), well away from the car in row 2.
  events->QueuePointerDown(ScreenOf({0.5f, 0.0f, 5.5f}));  // an empty cell
  events->QueueDrag(ScreenOf({0.5f, 0.0f, 5.5f}) + Vec2{-100.0f, 0.0f});
  scene().RunFrames(1);
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_EQ(handler->dragData().Movable, nullptr);
  EXPECT_FALSE(car->isMoving());
}

// The camera of the largest lots stands farther off than a press's usual reach.
TEST_F(TouchFieldTest, APressReachesACarFartherOffThanTheUsualReach) {
  Transform& camera = scene().Find("MainCamera")->transform();
  const Vec3 toward_car = glm::normalize(CarCentre() - camera.position());
  // The camera backs away along its own line to the car, so the view direction stays and only the
  // distance grows, to 40 units beyond the usual ray length.
  camera.SetPosition(CarCentre() - toward_car * (UITouchHandler::kFieldRayLength + 40.0f));
  // The helper works out the car's screen point again, so the press fits the moved camera.
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_TRUE(car->isMoving());
}

TEST_F(TouchFieldTest, TheInputSwitchGatesPressesButNotAPressUnderWay) {
  UITouchHandler::SetEnabled(false);
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_FALSE(car->isMoving());

  UITouchHandler::SetEnabled(true);
  const Vec2 press = CarOnScreen();
  events->QueuePointerDown(press);
  // The press needs a frame of its own. Queued together with the drag, it would be handled after
  // the switch had been closed and be refused.
  scene().RunFrames(1);
  ASSERT_TRUE(handler->isMouseDown());
  EXPECT_EQ(handler->dragData().Movable, car);
  EXPECT_EQ(handler->dragData().PressPosition, press);

  // The switch is asked when a press begins; a drag of a press already taken goes through.
  UITouchHandler::SetEnabled(false);
  events->QueueDrag(press + Vec2{-100.0f, 0.0f});
  scene().RunFrames(1);
  EXPECT_TRUE(car->isMoving());
  EXPECT_EQ(car->movementDirection(), axis::kLeft);
}

// A level left under the finger (a skip granted mid-swipe) hands the pooled car to the
// next level: the rest of that swipe must not drive it there.
TEST_F(TouchFieldTest, APressEndsWhenItsCarIsPlacedAnew) {
  const Vec2 press = CarOnScreen();
  events->QueuePointerDown(press);
  scene().RunFrames(1);
  ASSERT_TRUE(handler->isMouseDown());
  // Placing the car anew leaves its address unchanged, so the pointer held by the press would
  // still look valid. The press has to notice the new placement itself.
  car->Init(car->Data());
  events->QueueDrag(press + Vec2{-100.0f, 0.0f});
  scene().RunFrames(1);
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_FALSE(car->isMoving());
}

TEST_F(TouchFieldTest, NoPressCountsWhileAReplayBringsTheCarsBack) {
  GameController::ReplayLevel();
  // The car has vanished and is growing back in, big enough to be pressed.
  scene().RunSeconds(0.85);
  // Confirms that 0.85 seconds still falls within the replay; otherwise the refused swipe below
  // would prove nothing.
  ASSERT_TRUE(LevelController::isReplaying());
  // Looked up again because the replay places the cars anew and the old pointer need not be the
  // car now on the lot.
  car = LevelObjectsSpawner::GetCar(0);
  ASSERT_NE(car, nullptr);
  ASSERT_GT(car->transform().localScale().x, 0.5f);
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_FALSE(car->isMoving());

  // By now 1.85 seconds have passed since the replay began, enough for the same swipe to work
  // again.
  scene().RunSeconds(1.0);
  ASSERT_FALSE(LevelController::isReplaying());
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_TRUE(car->isMoving());
}

TEST_F(TouchFieldTest, EnabledIsTheLevelFlowsInputGateClosedAtCreation) {
  EXPECT_TRUE(UITouchHandler::Enabled());
  UITouchHandler::SetEnabled(false);
  EXPECT_FALSE(UITouchHandler::Enabled());
  UITouchHandler::SetEnabled(true);
  EXPECT_TRUE(UITouchHandler::Enabled());

  // The switch is shared by all handlers, so creating a second one closes it for the first as
  // well.
  scene().CreateObject("SecondSurface").AddComponent<UITouchHandler>();
  EXPECT_FALSE(UITouchHandler::Enabled());
}

TEST_F(TouchFieldTest, ALiftEndsThePressWithoutAMove) {
  const Vec2 press = CarOnScreen();
  events->QueuePointerDown(press);
  events->QueuePointerUp(press);
  // A drag of 100 pixels is beyond the limit of 50, so it would move the car if the lift queued
  // before it had not ended the press.
  events->QueueDrag(press + Vec2{-100.0f, 0.0f});
  scene().RunFrames(1);
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_FALSE(car->isMoving());
}

TEST_F(TouchFieldTest, WithTheWinScreenUpAPressOnAWorldButtonSubmitsItAndStops) {
  GameController::SetCurrentLevelId(3);
  GameController::instance->FinishLevel();
  ASSERT_TRUE(GameController::WinStage());
  // Opened by hand so that the switch cannot be what decides the presses below.
  UITouchHandler::SetEnabled(true);
  // Both stand between the camera and the car; only the tagged one is a button.
  const Vec3 inFront = CarCentre() + (CameraController::Position() - CarCentre()) * 0.3f;
  GameObject& untagged = AddBox("Plain", inFront, kWorldSpaceButtonLayer);
  auto& plainButton = untagged.AddComponent<Button>();
  int plainClicks = 0;
  plainButton.onClick.push_back([&] { ++plainClicks; });
  const Vec2 press = CarOnScreen();

  events->QueuePointerDown(press);
  scene().RunFrames(1);
  EXPECT_EQ(plainClicks, 0);
  EXPECT_TRUE(handler->isMouseDown()) << "an untagged collider lets the press through";

  // The plain box goes before the tagged one takes its place, so that just one box stands in front
  // of the car.
  scene().Destroy(untagged);
  GameObject& buttonObject =
      AddBox("BonusButton", inFront, kWorldSpaceButtonLayer, kWorldSpaceButtonTag);
  auto& button = buttonObject.AddComponent<Button>();
  int clicks = 0;
  button.onClick.push_back([&] { ++clicks; });
  // Ends the press that the plain box let through to the car, so the next one starts afresh.
  events->QueuePointerUp(press);
  events->QueuePointerDown(press);
  events->QueueDrag(press + Vec2{-100.0f, 0.0f});
  scene().RunFrames(1);
  // The button takes the press for itself: it is clicked once, and the drag that follows finds no
  // press on the car.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(handler->isMouseDown());
  EXPECT_FALSE(car->isMoving());
}

TEST_F(TouchFieldTest, ScenerySeesLiftsEvenWithTheSwitchClosed) {
  // Both props stand beside the lot, whose cells cover 0 to 6 in x: one at -1.5, the other at 7.5.
  const Vec3 signAt{-1.5f, 0.5f, 3.0f};
  const Vec3 rockAt{7.5f, 0.5f, 3.0f};
  auto& prop = AddBox("RouteSign", signAt, kSceneryLayer).AddComponent<CountingProp>();
  AddBox("Rock", rockAt, kSceneryLayer);  // scenery without a prop
  UITouchHandler::SetEnabled(false);

  events->QueuePointerDown(ScreenOf(signAt));
  events->QueuePointerUp(ScreenOf(signAt));
  // The rock is on the scenery layer but has nothing to tap, so a lift over it must simply pass.
  events->QueuePointerUp(ScreenOf(rockAt));
  events->QueuePointerUp(CarOnScreen());  // a car is not scenery
  scene().RunFrames(1);
  // Of the three lifts, the one over the sign is the one that counts.
  EXPECT_EQ(prop.taps, 1);
}

TEST_F(TouchFieldTest, ATapBeginsAndEndsOnTheSamePropWithoutSliding) {
  const Vec3 signAt{-1.5f, 0.5f, 3.0f};
  const Vec3 lightAt{-1.5f, 0.5f, 0.5f};
  auto& sign = AddBox("RouteSign", signAt, kSceneryLayer).AddComponent<CountingProp>();
  auto& light = AddBox("TrafficLight", lightAt, kSceneryLayer).AddComponent<CountingProp>();

  // A swipe of the car that ends over the sign.
  events->QueuePointerDown(CarOnScreen());
  // The touch began on the car, so lifting over the sign is the end of a swipe and not a tap.
  events->QueueDrag(ScreenOf(signAt));
  events->QueuePointerUp(ScreenOf(signAt));
  // From one prop to the other.
  events->QueuePointerDown(ScreenOf(lightAt));
  events->QueuePointerUp(ScreenOf(signAt));
  // Slid away from the sign and back.
  events->QueuePointerDown(ScreenOf(signAt));
  events->QueueDrag(ScreenOf(signAt) + Vec2(120.0f, 0.0f));
  // Coming back to the sign does not help: once the finger has gone 120 pixels away, the touch is
  // a slide even though it ends where it began.
  events->QueueDrag(ScreenOf(signAt));
  events->QueuePointerUp(ScreenOf(signAt));
  scene().RunFrames(1);
  EXPECT_EQ(sign.taps, 0);
  EXPECT_EQ(light.taps, 0);

  // A little wobble is still a tap.
  events->QueuePointerDown(ScreenOf(signAt));
  // Ten pixels stay within what a tap allows, and the lift is still over the sign.
  events->QueueDrag(ScreenOf(signAt) + Vec2(10.0f, 0.0f));
  events->QueuePointerUp(ScreenOf(signAt) + Vec2(10.0f, 0.0f));
  scene().RunFrames(1);
  EXPECT_EQ(sign.taps, 1);
}

// On this level number a press on the car spends a move, so two tries allow one tap and one swipe
// before the budget is empty.
class BonusStageTest : public TouchFieldTest {
 protected:
  BonusStageTest() {
    levelNumberAtStart = 10;
    triesAtStart = 2;
  }
};

TEST_F(BonusStageTest, EveryPressOnACarCostsAMoveAndTheLastOneStillMoves) {
  EXPECT_EQ(tries->TriesText(), "Tries 2") << "the text is written at scene start";
  GameObject& moreMoves = scene().CreateObject("MoreMovesPanel");
  // Hidden first, so that finding it active later shows that the last move opened it.
  moreMoves.SetActive(false);
  screens->More_MovesPanel = &moreMoves;
  const Vec2 press = CarOnScreen();

  // The tap moves nothing and still costs a move, taking the count from 2 to 1.
  events->QueuePointerDown(press);  // a tap
  events->QueuePointerUp(press);
  events->QueuePointerDown(ScreenOf({0.5f, 0.0f, 5.5f}));  // an empty cell costs nothing
  scene().RunFrames(1);
  EXPECT_EQ(tries->TriesForThisLevel, 1);
  EXPECT_EQ(tries->TriesText(), "Tries 1");

  // Events sent while the scene was starting are counted here and skipped later, so only what the
  // last move causes is compared.
  const std::size_t eventsBefore = eventClient->Events().size();
  const std::size_t designEventsBefore = designClient->Events().size();
  const auto sentSince = [&] {
    // One copy supplies both iterators, so they are sure to belong to the same list.
    const std::vector<RecordingEventAnalyticsClient::Event> all = eventClient->Events();
    return std::vector(all.begin() + eventsBefore, all.end());
  };
  // The press takes the count from 1 to 0 and brings up the panel at once, yet the drag of the
  // same touch still drives the car.
  SwipeCar({{-100.0f, 0.0f}});
  EXPECT_EQ(tries->TriesText(), "Tries 0");
  EXPECT_TRUE(moreMoves.activeSelf());
  EXPECT_TRUE(car->isMoving());
  EXPECT_TRUE(sentSince().empty()) << "the last move might still win";
  events->QueuePointerUp(CarOnScreen());
  // Waits for the drive and any movement after a collision to end. The limit of 600 frames makes a
  // car that never stops fail the checks below instead of hanging the test.
  for (int frame = 0; frame < 600 && (car->isMoving() || car->isCollisionMovement()); ++frame) {
    scene().RunFrames(1);
  }
  // One more frame lets the end of the move be noticed, which is when the failure is sent.
  scene().RunFrames(1);
  const std::vector<RecordingEventAnalyticsClient::Event> failed{
      {"TQ_LevelFailed_V1", {{"TQ_Current_Level", "10"}}}};
  EXPECT_EQ(sentSince(), failed);
  // The design client gets exactly one event in the same stretch, with the level number 10 as its
  // value.
  EXPECT_EQ(std::vector(designClient->Events().begin() + designEventsBefore,
                        designClient->Events().end()),
            (std::vector<RecordingDesignEventClient::Event>{{"TQ_Level_Start", 10.0f}}));

  // Pressing on with an empty budget takes the count to -1 but must not report the failure a
  // second time.
  events->QueuePointerDown(CarOnScreen());
  scene().RunFrames(1);
  EXPECT_EQ(tries->TriesText(), "Tries -1");
  EXPECT_EQ(sentSince(), failed);
  EXPECT_EQ(designClient->Events().size(), designEventsBefore + 1);
}

TEST_F(BonusStageTest, ALastMoveThatWinsIsNoFailure) {
  // With a single move left, the swipe below is at once the last one and the one that wins.
  tries->TriesForThisLevel = 1;
  const std::size_t eventsBefore = eventClient->Events().size();
  SwipeCar({{-100.0f, 0.0f}});
  ASSERT_EQ(tries->TriesForThisLevel, 0);
  ASSERT_TRUE(car->isMoving());
  events->QueuePointerUp(CarOnScreen());
  scene().RunFrames(1);
  // The last car is gone before this move has ended: the level is won.
  GameController::instance->FinishLevel();
  // Time enough for the last move to run out after the win, the point at which a failure would
  // otherwise be reported.
  scene().RunSeconds(2.0);
  // Goes through all events since the scene began, so a failure sent too early would be caught as
  // well.
  for (const auto& event : eventClient->Events()) {
    EXPECT_NE(event.name, "TQ_LevelFailed_V1");
  }
  EXPECT_GT(eventClient->Events().size(), eventsBefore) << "the win itself is reported";
}

TEST_F(TouchFieldTest, PressingPlayStartsTheSavedLevel) {
  auto& play = scene().CreateObject("PlayButton").AddComponent<Button>();
  play.onClick.push_back([this] { handler->OnPlayClick(); });
  events->RegisterButton("play", play);
  // The saved level differs from the lot on show, so the check below can tell that the button
  // really loaded it.
  GameController::SetActualLevelId(1);

  ASSERT_TRUE(events->Press("play"));
  const Level* played = database().GetLevel(1);
  EXPECT_EQ(LevelController::CurrentLevel(), played);
  EXPECT_FALSE(screens->Complete_Panel->activeSelf());
  EXPECT_FALSE(UITouchHandler::Enabled()) << "input opens once the cars are in";
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), played->MovableObjectsCount());
  // The level controller's own list must match the spawner's in length and order, as the loop
  // compares them index by index.
  ASSERT_EQ(LevelController::instance->Cars.size(),
            static_cast<std::size_t>(played->MovableObjectsCount()));
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    EXPECT_EQ(LevelController::instance->Cars[static_cast<std::size_t>(i)],
              &LevelObjectsSpawner::GetCar(i)->gameObject());
  }
  // The switch opens by itself once the cars have come in, within 1.1 seconds of the press.
  scene().RunSeconds(1.1);
  EXPECT_TRUE(UITouchHandler::Enabled());
}

TEST_F(TouchFieldTest, RestartAfterTheWrapReplaysTheLastLevel) {
  // Finishing the last number wraps the current one round to kWrapLevelNumber, while the actual id
  // says which level's data is played.
  GameController::SetCurrentLevelId(GameController::kLastLevelNumber);
  GameController::SetActualLevelId(4);
  GameController::instance->FinishLevel();
  ASSERT_EQ(GameController::CurrentLevelId(), GameController::kWrapLevelNumber);

  handler->OnClick_Restart();
  // Restart has to undo the wrap: the number goes back to the last one and the actual id stays 4,
  // so the level just played is shown again and not the one after it.
  EXPECT_EQ(GameController::CurrentLevelId(), GameController::kLastLevelNumber);
  EXPECT_EQ(GameController::ActualLevelId(), 4);
  EXPECT_EQ(LevelController::CurrentLevel(), database().GetLevel(4));
  EXPECT_FALSE(screens->Complete_Panel->activeSelf());
}

}  // namespace
}  // namespace unpark
