// Cars leaving the lot: the road zones, the drive to the edge line, the turn onto the road,
// the drive out of view, waiting for another leaving car, resuming a saved stage, and the
// scenery's route zones after a car has been counted.

#include <gtest/gtest.h>

#include "game/shipped_headless_scene.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/game_audio_controller.h"
#include "core/euler.h"
#include "core/game_layers.h"
#include "environment/environment_controller.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "support/fixture_scene.h"
#include "support/headless_scene.h"
#include "vehicles/barrier_open_close.h"
#include "vehicles/index_passer.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"
#include "vehicles/off_move_able_objects.h"

namespace unpark {
namespace {

using Spawner = LevelObjectsSpawner;

constexpr int kW = 6;
constexpr int kH = 8;
constexpr float kWf = static_cast<float>(kW);
constexpr float kHf = static_cast<float>(kH);
constexpr float kTurnRadius = 2.5f;
constexpr float kSlowestTurnSpeed = 0.5f;
// Seconds in one frame, used to turn the frame counts that RunUntil returns into times.
constexpr float kFrame = 1.0f / 60.0f;

// Press minus pointer positions of 100-pixel swipes.
constexpr Vec2 kSwipeUp{0.0f, -100.0f};
// The sign follows press minus pointer: dragging down from y 500 to y 400 gives +100, so a
// positive y means toward the bottom of the screen.
constexpr Vec2 kSwipeDown{0.0f, 100.0f};
constexpr Vec2 kSwipeRight{-100.0f, 0.0f};
constexpr Vec2 kSwipeLeft{100.0f, 0.0f};

// The values index roads_, so their order has to match the slots that BuildField fills, and a
// fifth road would need a larger array.
enum RoadId { kTop, kRight, kBottom, kLeft };

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Angles in degrees, compared round the circle.
float AngleGap(float a, float b) {
  // Yaws may differ by whole turns and still be the same heading. For 359 and 1 the difference is
  // 358, and the smaller way round is 2; for -90 and 270 the difference is 360, which fmod brings
  // to 0.
  const float gap = std::fmod(std::abs(a - b), 360.0f);
  return std::min(gap, 360.0f - gap);
}

struct Pose {
  Vec3 position;
  float yaw;  // degrees
};

// Where a turn begun at `start` ends, straight from the turn rules.
Pose TurnEnd(Pose start, bool reversing, float speed) {
  // A forward turn is a quarter circle about a point 2.5 to the car's right, whatever the speed.
  // From (2.5, 0, 8) at yaw 0 the centre is (5, 0, 8), and the turn ends at (5, 0, 10.5) with yaw
  // 90.
  if (!reversing) {
    const float a = glm::radians(start.yaw);
    const Vec3 centre = start.position + kTurnRadius * Vec3{std::cos(a), 0.0f, -std::sin(a)};
    const float y = a + glm::half_pi<float>();
    return {centre + kTurnRadius * Vec3{-std::cos(y), 0.0f, std::sin(y)}, start.yaw + 90.0f};
  }
  // A reversing turn is two arcs of length d, so its size grows with the square of the speed: at
  // 20, d is 0.5. Speed must be above zero here, because at zero both d and r are 0 and d / r
  // below is not a number.
  const float d = speed * speed / 800.0f;
  // This radius makes d / r exactly a quarter of pi, so each arc turns the car by 45 degrees at
  // any speed.
  const float r = 4.0f * d / glm::pi<float>();
  const float a0 = glm::radians(start.yaw);
  const Vec3 c1 = start.position + r * Vec3{std::cos(a0), 0.0f, -std::sin(a0)};
  // The yaw falls along both arcs: a car backing out at yaw 180 is at 135 after the first and at
  // 90 after the second. The first arc is driven backwards and the second forwards about a centre
  // on the car's other side, so at speed 20 the car ends only about 0.26 further along x and z
  // than it began.
  const float a1 = a0 - d / r;
  const Vec3 p1 = c1 + r * Vec3{-std::cos(a1), 0.0f, std::sin(a1)};
  const Vec3 c2 = p1 - r * Vec3{std::cos(a1), 0.0f, -std::sin(a1)};
  const float a2 = a1 - d / r;
  return {c2 + r * Vec3{std::cos(a2), 0.0f, -std::sin(a2)}, glm::degrees(a2)};
}

// Compares a snapshot with a pose worked out by TurnEnd. Both come from float trigonometry, hence
// the small tolerances, and the yaw is compared round the circle because TurnEnd can return -90
// where the snapshot holds 270.
void ExpectPose(const FinishSnap& snap, Pose expected) {
  EXPECT_TRUE(Finite(snap.position));
  EXPECT_NEAR(snap.position.x, expected.position.x, 1e-4f);
  EXPECT_NEAR(snap.position.y, expected.position.y, 1e-4f);
  EXPECT_NEAR(snap.position.z, expected.position.z, 1e-4f);
  EXPECT_LT(AngleGap(snap.euler.y, expected.yaw), 1e-3f) << snap.euler.y << " vs " << expected.yaw;
}

// A 6 × 8 lot of the game's own scene with its playing field (the fixture
// leaving_field.json): a trigger road along each edge, each road's end point far out along
// the road, no waypoint markers, and the main camera looking down on the lot. The scene's borders
// are taken away, so the road zones are what a car meets at the edge.
class LeavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_ = BuildShippedHeadlessScene();
    ASSERT_TRUE(build_.ok()) << FirstProblem(build_);
    GameController::SetCurrentLevelId(3);
    // An inactive border has no part in the physics, so a car reaches the road's trigger instead
    // of being stopped at the edge.
    for (int i = 0; i < 4; ++i) headless().border(i).gameObject().SetActive(false);
    carKind_ = headless().assets().levelDatabase.FindMovableObject("car_2");
    coneKind_ = headless().assets().levelDatabase.FindObstacle("cone");
    ASSERT_NE(carKind_, nullptr);
    BuildField();
  }
  // Members are destroyed in reverse order of declaration, which would take level_ away before
  // build_. Resetting the scene here lets it go while the level it was shown still exists.
  void TearDown() override { build_.scene.reset(); }

  HeadlessScene& headless() { return *build_.scene; }
  Scene& scene() { return headless().scene(); }
  RecordingSoundPlayer& Sounds() { return *RecordingSoundPlayer::Of(scene()); }

  // The field of the fixture leaving_field.json, laid out for this lot.
  void BuildField() {
    const FixtureLoad load = LoadFixture(scene(), "leaving_field.json", &headless().assets());
    ASSERT_TRUE(load.ok()) << load.FirstProblem();
    field_ = load.Root("Environment").GetComponent<EnvironmentController>();
    // The level controller has to know this field before a test shows a level or moves a car,
    // since the roads and end points that the tests compare against are the field's own.
    LevelController::instance->environment = field_;
    roads_[kTop] = &field_->topRoad->gameObject();
    roads_[kRight] = &field_->rightRoad->gameObject();
    roads_[kBottom] = &field_->bottomRoad->gameObject();
    roads_[kLeft] = &field_->leftRoad->gameObject();
    GameObject* camera = scene().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // The framing matters to the results: whether a leaving car is still in view decides where it
    // finishes and whether the finish sound plays. A square picture from (3, 22, -4) aimed at the
    // lot's centre (3, 0, 4) keeps that the same on every run.
    camera->GetComponent<Camera>()->SetPixelSize(1000, 1000);
    camera->transform().SetPosition({kWf / 2, 22.0f, kHf / 2 - 8.0f});
    camera->transform().LookAt({kWf / 2, 0.0f, kHf / 2});
  }

  // Makes a trigger box with no behaviour of its own; the caller adds the component under test to
  // the returned object. The size is the full extent, so a width of 1 at x 8 covers 7.5 to 8.5.
  GameObject& AddZone(const std::string& name, Vec3 center, Vec3 size) {
    GameObject& zone = scene().CreateObject(name);
    zone.transform().SetPosition(center);
    auto& collider = zone.AddComponent<BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(true);
    return zone;
  }

  Transform& AddPoint(const std::string& name, Vec3 at) {
    GameObject& point = scene().CreateObject(name);
    point.transform().SetPosition(at);
    return point.transform();
  }

  // Puts `cars` (two-cell cars: grid cell and angle) on the lot, plus a parked car in the
  // bottom-right corner that keeps the level going. The cars come back in that order.
  std::vector<MovableController*> Show(std::vector<std::pair<Vec2Int, int>> cars,
                                       std::vector<Vec2Int> cones = {}) {
    // Starts from an empty level, so a second call in one test would not add to the cars of the
    // first.
    level_ = Level{};
    level_.size = {kW, kH};
    // A cell names the square under the car's front, and rows count down from the top edge. A car
    // at {2, 6} with angle 0 therefore covers rows 6 and 7, which is z 0 to 2, and has the whole
    // column to drive up.
    for (const auto& [cell, angle] : cars) level_.movableObjects.push_back({carKind_, cell, angle});
    // Cells {5, 6} and {5, 7} are taken by this car, so callers must keep theirs off them. It is
    // pushed last so that leaving out the final index below leaves out exactly this one.
    level_.movableObjects.push_back({carKind_, {5, 6}, 0});
    for (Vec2Int cell : cones) level_.obstacles.push_back({coneKind_, cell, 0});
    headless().ShowLevel(level_);
    scene().RunFrames(1);
    std::vector<MovableController*> placed;
    for (int i = 0; i < Spawner::MovablesCount() - 1; ++i) placed.push_back(Spawner::GetCar(i));
    return placed;
  }

  // Runs frames until `done` holds; the number of frames run, or -1 after `limit`.
  int RunUntil(const std::function<bool()>& done, int limit = 600) {
    // The frame runs before the check, so the smallest result is 1 and a test for "greater than 0"
    // also catches the timeout. The condition is called once after every frame, which lets callers
    // record values inside it. The default limit of 600 frames is ten seconds.
    for (int frame = 1; frame <= limit; ++frame) {
      scene().RunFrames(1);
      if (done()) return frame;
    }
    return -1;
  }

  // IsFinishing is checked as well because the snapshot keeps its last stage after the car has
  // finished. Stages are only looked at between frames, so one that began and ended inside a
  // single frame would be missed.
  int RunToStage(MovableController& car, FinishStage stage) {
    return RunUntil([&] { return car.IsFinishing() && car.finishSnap().stage == stage; });
  }

  // Looks the car up by address in the spawner's list. A counted car leaves that list while its
  // object lives on, so a reference to it can still be read after this turns false.
  static bool IsLive(const MovableController& car) {
    for (int i = 0; i < Spawner::MovablesCount(); ++i) {
      if (Spawner::GetCar(i) == &car) return true;
    }
    return false;
  }

  // A car in stage `stage` of leaving by the top road, to be put on a car with `Init`.
  State LeavingTop(FinishStage stage, bool reversing, float speed) const {
    // Builds by hand what a save made in mid-departure would hold, so a test can begin at a chosen
    // stage and speed without driving there.
    State state;
    state.isMoving = true;
    state.isFinishing = true;
    state.isMovingBackwards = reversing;
    state.movementDirection = axis::kForward;
    state.speed = speed;
    state.finishSnap.finishPosition = field_->topRoadEndPoint->position();
    // The position is the one a car from column 2 has at the top edge: z 8 going forward, and 9.5
    // in reverse with the yaw turned to 180. These are the same places the TopForward and
    // TopReversing cases expect.
    state.finishSnap.Save(stage, {2.5f, 0.0f, reversing ? kHf + 1.5f : kHf},
                          {0.0f, reversing ? 180.0f : 0.0f, 0.0f});
    return state;
  }

  HeadlessSceneBuild build_;
  Level level_;
  const MovableObject* carKind_ = nullptr;
  const Obstacle* coneKind_ = nullptr;
  // This and the other pointers here, roads_ included, refer to objects owned by the scene and
  // must not be used once TearDown has released it.
  EnvironmentController* field_ = nullptr;
  GameObject* roads_[4] = {};
};

// ---- Leaving by each road ----

struct RoadCase {
  const char* name;
  Vec2Int cell;
  int angle;
  Vec2 swipe;
  RoadId road;
  // True when the swipe runs against the way the car faces, as with angle 180 swiped up.
  bool reversing;
  Vec3 edge;  // the centre's target at the lot's edge
  // The roads run clockwise round the lot seen from above: 90 is +x along the top, 180 is -z down
  // the right side, 270 is -x along the bottom and 0 is +z up the left side.
  float roadYaw;

  friend void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.name; }
};

// LeavingTest is already a gtest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class LeaveByRoadTest : public LeavingTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(LeaveByRoadTest, DrivesToTheEdgeTurnsOntoTheRoadAndFinishesOutOfView) {
  const RoadCase& c = GetParam();
  // The returned vector is a temporary, but it holds only pointers. The car itself belongs to the
  // scene, so the reference outlives this line.
  MovableController& car = *Show({{c.cell, c.angle}})[0];
  car.TryMove(c.swipe);
  ASSERT_GT(RunUntil([&] { return car.IsFinishing(); }), 0);
  EXPECT_EQ(car.Road(), &roads_[c.road]->transform());
  EXPECT_EQ(car.finishSnap().finishPosition, field_->GetFinishPosition(car.Road()));
  EXPECT_EQ(Sounds().CountOf("engine"), 1);
  EXPECT_EQ(car.isMovingBackwards(), c.reversing);

  ASSERT_GT(RunToStage(car, FinishStage::ROTATING), 0);
  // Copied by value, because the car overwrites its snapshot when the next stage starts, and the
  // expected end is worked out from where the turn began.
  const FinishSnap turnStart = car.finishSnap();
  EXPECT_NEAR(glm::distance(turnStart.position, c.edge), 0.0f, 1e-5f);
  // Has to be read in the frame the turn starts: the reversing turn is sized by this speed, and
  // the car may go on changing it.
  const float turnSpeed = car.speed();

  ASSERT_GT(RunToStage(car, FinishStage::FINISHING), 0);
  EXPECT_TRUE(car.isCheck_AnimationComplete);
  const Pose end = TurnEnd({turnStart.position, turnStart.euler.y}, c.reversing, turnSpeed);
  ExpectPose(car.finishSnap(), end);
  EXPECT_LT(AngleGap(end.yaw, c.roadYaw), 1e-3f) << "both turns end heading along the road";

  ASSERT_GT(RunUntil([&] { return !car.IsFinishing(); }), 0);
  EXPECT_EQ(Sounds().CountOf("finish"), 1);
  EXPECT_FALSE(car.movableRenderer->isVisible());
  // The car is counted as soon as it is out of view, well short of the road's end point.
  EXPECT_GT(glm::distance(car.Position(), car.finishSnap().finishPosition), 50.0f);
  EXPECT_FALSE(IsLive(car));
  // Only the corner car that Show added is left.
  EXPECT_EQ(Spawner::MovablesCount(), 1);
  EXPECT_FALSE(car.isMoving());
  // No route entry was passed: the car stays where it finished.
  const Vec3 finishedAt = car.Position();
  scene().RunFrames(10);
  EXPECT_EQ(car.Position(), finishedAt);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoadBothWays, LeaveByRoadTest,
    ::testing::Values(
        RoadCase{"TopForward", {2, 6}, 0, kSwipeUp, kTop, false, {2.5f, 0.0f, kHf}, 90.0f},
        RoadCase{
            "TopReversing", {2, 6}, 180, kSwipeUp, kTop, true, {2.5f, 0.0f, kHf + 1.5f}, 90.0f},
        RoadCase{
            "BottomForward", {2, 1}, 180, kSwipeDown, kBottom, false, {2.5f, 0.0f, 0.0f}, 270.0f},
        RoadCase{
            "BottomReversing", {2, 0}, 0, kSwipeDown, kBottom, true, {2.5f, 0.0f, -1.5f}, 270.0f},
        RoadCase{"RightForward", {2, 2}, 90, kSwipeRight, kRight, false, {kWf, 0.0f, 5.5f}, 180.0f},
        RoadCase{"RightReversing",
                 {0, 2},
                 270,
                 kSwipeRight,
                 kRight,
                 true,
                 {kWf + 1.5f, 0.0f, 5.5f},
                 180.0f},
        RoadCase{"LeftForward", {3, 2}, 270, kSwipeLeft, kLeft, false, {0.0f, 0.0f, 5.5f}, 0.0f},
        RoadCase{"LeftReversing", {5, 2}, 90, kSwipeLeft, kLeft, true, {-1.5f, 0.0f, 5.5f}, 0.0f}),
    [](const ::testing::TestParamInfo<RoadCase>& test) { return test.param.name; });

TEST_F(LeavingTest, CarThatStaysInViewFinishesAtTheEndPointWithoutTheSound) {
  // Moved before the swipe, because the car records its finish position when it starts to leave.
  // The turn ends at (5, 0, 10.5), so this leaves 3 units of straight road, all in front of the
  // camera.
  field_->topRoadEndPoint->SetPosition({8.0f, 0.0f, kHf + 2.5f});
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  car.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil([&] { return car.IsFinishing(); }), 0);
  ASSERT_GT(RunUntil([&] { return !car.IsFinishing(); }), 0);
  EXPECT_EQ(car.Position(), Vec3(8.0f, 0.0f, kHf + 2.5f));
  EXPECT_TRUE(car.movableRenderer->isVisible());
  EXPECT_EQ(Sounds().CountOf("finish"), 0);
  EXPECT_FALSE(IsLive(car));
}

// ---- Waiting for another leaving car ----

TEST_F(LeavingTest, CarWaitsWithHornAndNudgeWhileAnotherOnItsRoadPasses) {
  // `behind` leaves first, slowly, from the far end of the top road's exit; `ahead`,
  // nearer the exit, reverses onto the same road and must let it pass; `beside` leaves by
  // the right road close by and never waits.
  std::vector<MovableController*> cars = Show({{{0, 6}, 0}, {{3, 6}, 180}, {{5, 2}, 90}});
  MovableController& behind = *cars[0];
  MovableController& ahead = *cars[1];
  MovableController& beside = *cars[2];
  // At 2 units per second this car stays near the others for several seconds, long enough for more
  // than one horn interval.
  behind.maxSpeed = 2.0f;
  behind.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil([&] { return behind.IsFinishing(); }), 0);
  ahead.TryMove(kSwipeUp);
  beside.TryMove(kSwipeRight);
  ASSERT_GT(RunUntil([&] { return ahead.IsFinishing(); }), 0);
  // The nudge moves only this part relative to the car, so its resting place is kept here and the
  // car's own position is checked separately.
  const float rest = ahead.collidablePart->localPosition().z;
  const Vec3 waitingAt = ahead.Position();

  std::vector<float> hornTimes;
  float nearest = rest;
  float farthest = rest;
  bool besideWaited = false;
  bool besideHeldAtTheEdge = false;
  bool behindWaited = false;
  // The first honk (a hit at once, the horn 0.1 s later) comes on entering the zone; the
  // scan times the ones after it.
  EXPECT_EQ(Sounds().CountOf("hit"), 1);
  // Starting at the present number of calls leaves the first honk out of the timings; after that
  // each call is looked at once, in the frame it was made.
  std::size_t seen = Sounds().Calls().size();
  const int frames = RunUntil([&] {
    const auto& calls = Sounds().Calls();
    for (; seen < calls.size(); ++seen) {
      if (calls[seen].name == "hit") hornTimes.push_back(scene().time().time());
    }
    nearest = std::min(nearest, ahead.collidablePart->localPosition().z);
    farthest = std::max(farthest, ahead.collidablePart->localPosition().z);
    besideWaited = besideWaited || beside.IsWaitingForOtherCarToPass();
    besideHeldAtTheEdge =
        besideHeldAtTheEdge ||
        (beside.IsFinishing() && beside.finishSnap().stage == FinishStage::WAITING);
    behindWaited = behindWaited || behind.IsWaitingForOtherCarToPass();
    if (ahead.IsWaitingForOtherCarToPass()) {
      // The nudge must not move the car itself, or it would start its drive from the wrong place.
      EXPECT_EQ(ahead.Position(), waitingAt);
    }
    return ahead.finishSnap().stage == FinishStage::MOVING_IN_PARKING;
  });
  ASSERT_GT(frames, 0);
  ASSERT_GE(hornTimes.size(), 2u) << "the slow car stays close for more than one check";
  for (std::size_t i = 1; i < hornTimes.size(); ++i) {
    EXPECT_NEAR(hornTimes[i] - hornTimes[i - 1], 0.5f, 1e-4f) << "horn " << i;
  }
  EXPECT_FALSE(ahead.IsWaitingForOtherCarToPass());
  // A reversing car nudges backwards, 0.3 along its own axis, and comes back.
  EXPECT_FLOAT_EQ(nearest, rest - 0.3f);
  EXPECT_FLOAT_EQ(farthest, rest);
  EXPECT_FALSE(besideWaited);
  EXPECT_FALSE(behindWaited);
  EXPECT_EQ(beside.Road(), &roads_[kRight]->transform());
  EXPECT_FALSE(besideHeldAtTheEdge);
  // Released once the slow car is more than its length nearer the exit.
  const Vec3 exit = field_->topRoadEndPoint->position();
  // The 2 added is the length of the waiting car; being merely level with it would not be enough
  // to let it go.
  EXPECT_LT(glm::distance(behind.Position(), exit) + 2.0f, glm::distance(ahead.Position(), exit));
  // A nudge may still be under way at the moment of release, and a third of a second lets it come
  // back.
  scene().RunFrames(20);
  EXPECT_FLOAT_EQ(ahead.collidablePart->localPosition().z, rest);
}

TEST_F(LeavingTest, LeavingCarSwipedTheOtherWayKeepsToItsRoad) {
  // `waiting` stands at the top edge while the slow `first` leaves by the same road; a
  // parked car stands in its column behind it.
  std::vector<MovableController*> cars = Show({{{0, 6}, 0}, {{3, 2}, 0}, {{3, 6}, 0}});
  MovableController& first = *cars[0];
  MovableController& waiting = *cars[1];
  MovableController& parked = *cars[2];
  first.maxSpeed = 2.0f;
  first.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil([&] { return first.IsFinishing(); }), 0);
  waiting.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil([&] { return waiting.IsWaitingForOtherCarToPass(); }), 0);
  EXPECT_TRUE(waiting.IsInteractable()) << "no grey fade for a leaving car";
  const Vec3 edge = waiting.Position();

  // Swiping a car that is not leaving would turn it round. Here the road is already chosen, so
  // direction and gear must stay as they were.
  waiting.TryMove(kSwipeDown);
  EXPECT_EQ(waiting.movementDirection(), axis::kForward);
  EXPECT_FALSE(waiting.isMovingBackwards());
  float lowest = edge.z;
  ASSERT_GT(RunUntil(
                [&] {
                  // Taken after every frame, since a short dip back into the lot would not show in
                  // the final position.
                  lowest = std::min(lowest, waiting.Position().z);
                  return !IsLive(waiting);
                },
                1200),
            0);
  EXPECT_EQ(lowest, edge.z) << "driven back into the lot";
  EXPECT_EQ(waiting.Road(), &roads_[kTop]->transform());
  EXPECT_FALSE(parked.IsTilting());
  EXPECT_TRUE(IsLive(parked));
}

// ---- Restoring a leaving car ----

struct RestoredTurnCase {
  const char* name;
  bool reversing;
  float savedSpeed;

  friend void PrintTo(const RestoredTurnCase& c, std::ostream* out) { *out << c.name; }
};

class RestoredTurnTest : public LeavingTest,
                         public ::testing::WithParamInterface<RestoredTurnCase> {};

TEST_P(RestoredTurnTest, RestartsTheTurnFromItsSavedStartAtTheSavedSpeed) {
  const RestoredTurnCase& c = GetParam();
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  const State saved = LeavingTop(FinishStage::ROTATING, c.reversing, c.savedSpeed);
  // The car was placed at the bottom of the column; this puts it on the saved pose in the same
  // call, which is why the position is checked before any frame has run.
  car.Init(saved, car.Data());
  EXPECT_EQ(car.Position(), saved.finishSnap.position);
  EXPECT_EQ(car.finishSnap().stage, FinishStage::ROTATING);

  const int frames = RunToStage(car, FinishStage::FINISHING);
  ASSERT_GT(frames, 0);
  // A turn begun at rest is sized by the slowest turn speed, so it still ends.
  const float sizedBy = std::max(c.savedSpeed, kSlowestTurnSpeed);
  const Pose start{saved.finishSnap.position, saved.finishSnap.euler.y};
  ExpectPose(car.finishSnap(), TurnEnd(start, c.reversing, sizedBy));
  if (!c.reversing) {
    // 3.926991 is the length of a quarter circle of radius 2.5. At speed 10 that takes 0.39 s,
    // about 24 frames; from rest, at 0.5, it takes 7.85 s, about 471 frames, which still fits the
    // 600 that RunToStage allows.
    const float duration = 3.926991f / sizedBy;
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, duration + kFrame, 1.5f * kFrame);
  }
  ASSERT_GT(RunUntil([&] { return !car.IsFinishing(); }), 0);
  EXPECT_TRUE(Finite(car.Position()));
  EXPECT_FALSE(IsLive(car));
}

INSTANTIATE_TEST_SUITE_P(SavedSpeeds, RestoredTurnTest,
                         ::testing::Values(RestoredTurnCase{"Forward", false, 10.0f},
                                           RestoredTurnCase{"ForwardFromRest", false, 0.0f},
                                           RestoredTurnCase{"Reversing", true, 10.0f},
                                           RestoredTurnCase{"ReversingFromRest", true, 0.0f}),
                         [](const ::testing::TestParamInfo<RestoredTurnCase>& test) {
                           return test.param.name;
                         });

TEST_F(LeavingTest, RestoredCarWithADamagedStageIsCountedAtOnce) {
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  State saved = LeavingTop(FinishStage::ROTATING, false, 5.0f);
  // A number that is none of the stages, as a spoiled save might hold.
  saved.finishSnap.stage = static_cast<FinishStage>(9);
  car.Init(saved, car.Data());
  // No frame has run since Init, so the car is dropped from the level during the restore itself
  // and cannot keep the level from ending.
  EXPECT_FALSE(car.IsFinishing());
  EXPECT_FALSE(IsLive(car));
  EXPECT_FALSE(car.isCheck_AnimationComplete);
}

// ---- Zones that start nothing ----

TEST_F(LeavingTest, ZoneEnteredByAParkedOrBouncingCarStartsNothing) {
  // The bouncing car stops one cell short of the cone and bounces 0.3 toward it.
  std::vector<MovableController*> cars = Show({{{0, 6}, 0}, {{2, 6}, 0}}, {{2, 4}});
  MovableController& parked = *cars[0];
  MovableController& bouncing = *cars[1];
  bouncing.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil([&] { return bouncing.isCollisionMovement(); }), 0);
  const float front = bouncing.Position().z + 0.9f;
  // The zone is added only once the bounce has begun, so the bounce is the movement that meets it.
  // It lies 0.05 to 0.15 beyond the measured front, well within a bounce of 0.3.
  AddZone("AheadOfTheBounce", {2.5f, 0.5f, front + 0.1f}, {1.0f, 1.0f, 0.1f});
  // Larger than the car on the ground, so it appears already overlapping a car that has not moved.
  AddZone("OverTheParkedCar", parked.Position() + Vec3{0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 3.0f});
  ASSERT_GT(RunUntil([&] { return !bouncing.isCollisionMovement(); }), 0);
  scene().RunFrames(5);
  for (MovableController* car : {&parked, &bouncing}) {
    EXPECT_FALSE(car->IsFinishing());
    EXPECT_EQ(car->Road(), nullptr);
  }
  EXPECT_EQ(Sounds().CountOf("engine"), 0);
}

// ---- Exhaust trail ----

struct TrailCase {
  int choice;
  int shown;  // -1: none

  friend void PrintTo(const TrailCase& c, std::ostream* out) {
    *out << "choice " << c.choice << " shows " << c.shown;
  }
};

class TrailTest : public LeavingTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailTest, LeavingCarShowsTheChosenTrail) {
  const TrailCase& c = GetParam();
  // Stored before the car is created, so it holds whenever the car reads it.
  GameController::SetParticle_Pref_Id(c.choice);
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  car.TryMove(kSwipeUp);
  ASSERT_GT(RunToStage(car, FinishStage::MOVING_IN_PARKING), 0);
  // The index keeps the raw choice even when no trail matches it; 6 and -1 are the values just
  // outside the range 0 to 5.
  EXPECT_EQ(car.ExhaustParticleIndex(), c.choice);
  for (int i = 0; i < static_cast<int>(car.exhaustParticle.size()); ++i) {
    // Counting plays rather than asking what is playing shows that the chosen trail started
    // exactly once and that no other one ever did.
    EXPECT_EQ(car.exhaustParticle[i]->playCount(), i == c.shown ? 1 : 0) << "trail " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, TrailTest,
                         ::testing::Values(TrailCase{0, 0}, TrailCase{5, 5}, TrailCase{6, -1},
                                           TrailCase{-1, -1}));

// ---- The waypoint route ----

class RouteTest : public LeavingTest {
 protected:
  // The top road's car passes a route-entry zone just after its turn; the entry leads to
  // waypoint 1 of three (waypoint 0 lies far away and must be skipped).
  void SetUp() override {
    LeavingTest::SetUp();
    entry_ = &AddPoint("RouteEntry", {20.0f, 0.0f, 20.0f});
    waypoints_ = {&AddPoint("Waypoint0", {-50.0f, 0.0f, -50.0f}),
                  &AddPoint("Waypoint1", {20.0f, 0.0f, 40.0f}),
                  &AddPoint("Waypoint2", {40.0f, 0.0f, 40.0f})};
    field_->CubeDistance = waypoints_;
    // The turn ends at x 5 on the line z 10.5, so a car heading along +x runs through this zone, x
    // 7.5 to 8.5, before it is counted.
    auto& passer = AddZone("RouteEntryZone", {8.0f, 0.5f, kHf + 2.5f}, {1.0f, 1.0f, 3.0f})
                       .AddComponent<Index_Passer>();
    passer.Process = {1, entry_};
    car_ = Show({{{2, 6}, 0}})[0];
    car_->TryMove(kSwipeUp);
    ASSERT_GT(RunUntil([&] { return car_->IsFinishing(); }), 0);
    // Each route test therefore begins in the frame the car was counted, with the entry already
    // recorded and the route drive just ahead.
    ASSERT_GT(RunUntil([&] { return !car_->IsFinishing(); }), 0);
  }

  Transform* entry_ = nullptr;
  std::vector<Transform*> waypoints_;
  MovableController* car_ = nullptr;
};

TEST_F(RouteTest, CountedCarDrivesToTheRecordedEntryThenAlongTheWaypoints) {
  EXPECT_EQ(car_->ProcessTransform, entry_);
  EXPECT_EQ(car_->ProcessIndex, 1);
  const Vec3 from = car_->Position();
  const Vec3 heading = glm::normalize(entry_->position() - from);
  EXPECT_NEAR(glm::dot(car_->transform().forward(), heading), 1.0f, 1e-5f);

  std::vector<Vec3> stops = {entry_->position(), waypoints_[1]->position(),
                             waypoints_[2]->position()};
  std::vector<int> reachedAt;
  int frame = 0;
  RunUntil([&] {
    ++frame;
    // Exact equality is meant: the car has to land on each stop rather than pass near it. Stops
    // are matched in order, so reaching waypoint 2 first would not count.
    if (reachedAt.size() < stops.size() && car_->Position() == stops[reachedAt.size()]) {
      reachedAt.push_back(frame);
    }
    return reachedAt.size() == stops.size();
  });
  ASSERT_EQ(reachedAt.size(), stops.size());
  // 35 units per second on every leg.
  const float firstLeg = glm::distance(from, stops[0]) / 35.0f;
  EXPECT_NEAR(static_cast<float>(reachedAt[0]) * kFrame, firstLeg, 1.5f * kFrame);
  const float secondLeg = glm::distance(stops[0], stops[1]) / 35.0f;
  // From (20, 20) to (20, 40) is 20 units, 0.57 s or about 34 frames. Taking the difference of two
  // arrivals keeps the rounding of the first leg out of this one.
  EXPECT_NEAR(static_cast<float>(reachedAt[1] - reachedAt[0]) * kFrame, secondLeg, 1.5f * kFrame);
  EXPECT_NEAR(glm::dot(car_->transform().forward(), axis::kRight), 1.0f, 1e-5f);
  // Past the last waypoint the car stays.
  scene().RunFrames(30);
  EXPECT_EQ(car_->Position(), stops[2]);
}

TEST_F(LeavingTest, RecordedRouteEntryIsForgottenTwoSecondsAfterTheCarFirstStarts) {
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  // Set by hand, with no zone involved, so that only the timed clearing is tested, from just
  // before two seconds to just after.
  car.isTriggerWithProcess = true;
  scene().RunSeconds(1.9);
  EXPECT_TRUE(car.isTriggerWithProcess);
  scene().RunSeconds(0.2);
  EXPECT_FALSE(car.isTriggerWithProcess);
}

TEST_F(LeavingTest, FirstRouteEntryPassedWins) {
  auto& first = AddZone("FirstEntry", {8.0f, 0.5f, kHf + 2.5f}, {1.0f, 1.0f, 3.0f})
                    .AddComponent<Index_Passer>();
  auto& second = AddZone("SecondEntry", {11.0f, 0.5f, kHf + 2.5f}, {1.0f, 1.0f, 3.0f})
                     .AddComponent<Index_Passer>();
  first.Process = {2, &AddPoint("A", {0.0f, 0.0f, 30.0f})};
  second.Process = {5, &AddPoint("B", {0.0f, 0.0f, 40.0f})};
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  // Long after the start-up wait, so nothing clears the record meanwhile.
  scene().RunSeconds(2.5);
  car.TryMove(kSwipeUp);
  // The second zone ends at x 11.5, so by 12 the car's centre has gone through both.
  ASSERT_GT(RunUntil([&] { return car.Position().x > 12.0f; }), 0);
  EXPECT_TRUE(car.isTriggerWithProcess);
  EXPECT_EQ(car.ProcessIndex, 2);
  EXPECT_EQ(car.ProcessTransform, first.Process.Point);
}

// The field's change of size for the next level slides the zones over parked cars.
TEST_F(LeavingTest, AZoneOverAParkedCarRecordsNothing) {
  MovableController& car = *Show({{{2, 6}, 0}})[0];
  // Waits out the two-second clearing, which could otherwise wipe a wrongly made record before the
  // checks see it.
  scene().RunSeconds(2.5);
  auto& passer =
      AddZone("EntryOverTheLot", car.Position(), {3.0f, 1.0f, 3.0f}).AddComponent<Index_Passer>();
  passer.Process = {2, &AddPoint("A", {0.0f, 0.0f, 30.0f})};
  scene().RunFrames(5);
  EXPECT_FALSE(car.isTriggerWithProcess);
  EXPECT_EQ(car.ProcessTransform, nullptr);
}

TEST_F(RouteTest, RouteZonesLiftTheBarrierPlayTheJetAndTakeTheCarOut) {
  // The zones sit along the route in the order the car meets them: the barrier halfway up the leg
  // from (20, 20) to (20, 40), the jet halfway along the last leg, and the way out on waypoint 2.
  GameObject& barrier = AddZone("Barrier", {20.0f, 0.5f, 30.0f}, {2.0f, 2.0f, 2.0f});
  barrier.AddComponent<Barrier_Open_Close>();
  GameObject& jetZone = AddZone("Jet", {30.0f, 0.5f, 40.0f}, {2.0f, 2.0f, 2.0f});
  auto& jet = jetZone.AddComponent<JettSound>();
  jet.Jett_Sound = &jetZone.AddComponent<AudioSource>();
  AddZone("Out", waypoints_[2]->position(), {2.0f, 2.0f, 2.0f})
      .AddComponent<Off_Move_AbleObjects>()
      .jettSound = &jet;

  float highestLift = 0.0f;
  bool jetPlayedBeforeOut = false;
  ASSERT_GT(RunUntil([&] {
              highestLift = std::max(highestLift, barrier.transform().localEulerAngles().x);
              // Noted during the drive, because the last zone stops the sound and nothing of it
              // would be left to see afterwards.
              if (jet.Jett_Sound->isPlaying()) jetPlayedBeforeOut = true;
              return !car_->gameObject().activeSelf();
            }),
            0);
  EXPECT_TRUE(jetPlayedBeforeOut);
  EXPECT_EQ(jet.Jett_Sound->playCount(), 1);
  EXPECT_FALSE(jet.Jett_Sound->isPlaying());
  // The car has forgotten its whole route, so if the object is used again it does not set off
  // along the old one.
  EXPECT_EQ(car_->ProcessTransform, nullptr);
  EXPECT_EQ(car_->ProcessIndex, 0);
  EXPECT_FALSE(car_->isCheck_AnimationComplete);
  EXPECT_FALSE(car_->isTriggerWithProcess);
  EXPECT_NEAR(highestLift, 90.0f, 1e-3f);
  scene().RunSeconds(1.0);
  // Compared round the circle because an angle that has returned to zero may read as just under
  // 360.
  EXPECT_LT(AngleGap(barrier.transform().localEulerAngles().x, 0.0f), 1e-3f);
}

TEST_F(LeavingTest, JetZonePlaysTheEffectAtItsJetPathWhenTheCarHasOne) {
  GameObject& zone = AddZone("Jet", {50.0f, 0.5f, 50.0f}, {2.0f, 2.0f, 2.0f});
  auto& jet = zone.AddComponent<JettSound>();
  jet.Jett_Sound = &zone.AddComponent<AudioSource>();
  // The path starts at the entering object's children, so it names the Part9 under Holder that is
  // built below.
  jet.jetPath = "Holder/Part9";
  const auto mover = [&](const std::string& name, const char* tag) -> GameObject& {
    GameObject& object = scene().CreateObject(name);
    object.SetTag(tag);
    // The zones have no body of their own, so the mover brings one. Being kinematic it goes only
    // where it is put, and the three movers can share a starting place without pushing each other
    // apart.
    object.AddComponent<Rigidbody>().SetKinematic(true);
    object.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
    object.transform().SetPosition({40.0f, 0.5f, 50.0f});
    return object;
  };
  GameObject& withJet = mover("WithJet", kPlayerTag);
  GameObject& holder = scene().CreateObject("Holder", &withJet);
  ParticleSystem* effect = nullptr;
  for (int i = 0; i < 10; ++i) {
    GameObject& child = scene().CreateObject("Part" + std::to_string(i), &holder);
    // Only the last of the ten parts has an effect, so a lookup that stopped at another part would
    // leave its play count at 0.
    if (i == 9) effect = &child.AddComponent<ParticleSystem>();
  }
  GameObject& bare = mover("Bare", kPlayerTag);
  GameObject& stranger = mover("Stranger", "Untagged");
  // Lets the physics see all three movers outside the zone, 10 units away, so that each later move
  // is a real entry.
  scene().RunFrames(2);
  const auto enter = [&](GameObject& object) {
    object.transform().SetPosition({50.0f, 0.5f, 50.0f});
    scene().RunFrames(3);
  };
  enter(withJet);
  EXPECT_EQ(effect->playCount(), 1);
  EXPECT_EQ(jet.Jett_Sound->playCount(), 1);
  // Without a Holder the path leads nowhere: the sound still plays and only the effect is left
  // out.
  enter(bare);
  EXPECT_EQ(jet.Jett_Sound->playCount(), 2);
  // The tag decides: an untagged object entering the same zone leaves the count at 2.
  enter(stranger);
  EXPECT_EQ(jet.Jett_Sound->playCount(), 2);
}

}  // namespace
}  // namespace unpark
