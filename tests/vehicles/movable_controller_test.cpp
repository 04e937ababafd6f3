/*
 * Drives cars through a simulated parking lot, frame by frame, and checks where they stop, what
 * they set off and what they remember. A typical test builds a CarScene, spawns cars on grid
 * cells, gives one a swipe through TryMove, then runs frames until contact. Contact snaps the
 * driver to the lattice, starts its bounce and may tilt what it hit; sound, vibration, particle
 * and log counters show that each effect fired the right number of times. Other tests call the
 * collision entry points directly, restore a car from a saved State, or check fades, flashes and
 * part wiring.
 */
#include "vehicles/movable_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/euler.h"
#include "flow/game_settings_prefs.h"
#include "platform/log/debug_log.h"
#include "platform/physics/collision.h"
#include "vehicles/car_scene_fixture.h"

namespace unpark {
namespace {

using car_test::CarScene;

std::string Text(Vec3 v) {
  // The stream prints six significant digits by default, so two vectors that differ only in their
  // last bits can look identical in a failure message.
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

::testing::AssertionResult Exactly(Vec3 actual, Vec3 expected) {
  // No tolerance on purpose: the expected coordinates are mostly halves and whole numbers, which
  // floats hold exactly, so any leftover drift after a snap or a tilt fails the check.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Text(actual) << " is not exactly " << Text(expected);
}

bool SameRotation(Quaternion a, Quaternion b) {
  // A quaternion and its negative describe the same rotation, hence the absolute value. The margin
  // lets through a difference of about 0.16 degrees.
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

// How far a rotation turns away from none, in degrees.
float TurnDegrees(Quaternion q) {
  // w is the cosine of half the turn. Rounding can push it slightly above 1, where acos gives NaN,
  // so it is capped; the absolute value picks the shorter way round.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
}

// Runs frames until `done` holds; the number of frames run, or -1 after `limit`.
int RunUntil(CarScene& world, const std::function<bool()>& done, int limit = 300) {
  // The condition is tested after each frame and not before the first, so success returns at least
  // 1 and callers can assert a result above 0. Because it runs once per frame, callers also use it
  // to sample values along the way.
  for (int frame = 1; frame <= limit; ++frame) {
    world.scene.RunFrames(1);
    if (done()) return frame;
  }
  return -1;
}

Color Albedo(const MovableController& car) {
  return car.movableRenderer->propertyBlock().GetColor("_Albedo").value_or(Color{});
}

// A property that was never written reads as -1, so a check for 0 passes only if the car really
// set it.
float Grayscale(const MovableController& car) {
  return car.movableRenderer->propertyBlock().GetFloat("_GrayscaleIntensity").value_or(-1.0f);
}

// A press at y 200 with the pointer now at y 300 gives 200 - 300 = -100, so an upward swipe is
// negative.
constexpr Vec2 kSwipeUp{0.0f, -100.0f};     // press minus pointer: toward screen up
constexpr Vec2 kSwipeRight{-100.0f, 0.0f};  // toward screen right
constexpr Vec2 kSwipeLeft{100.0f, 0.0f};

TEST(MovableControllerTest, PlacesEveryQuarterTurnOnItsCells) {
  struct Case {
    int angle;
    Vec2Int cell;
    Vec3 position;
    float yaw;
    // Position minus offset is a whole lattice point, the anchor that snapping works on. For angle
    // 0, (0.5, 5) minus (0.5, -1) in x and z gives (0, 6).
    Vec3 offset;
  };
  // A two-cell car on a level six rows high; each pair of rows covers the same two cells.
  const std::vector<Case> cases = {
      {0, {0, 0}, {0.5f, 0.0f, 5.0f}, 0.0f, {0.5f, 0.0f, -1.0f}},
      {180, {0, 1}, {0.5f, 0.0f, 5.0f}, 180.0f, {-0.5f, 0.0f, 1.0f}},
      {-180, {0, 1}, {0.5f, 0.0f, 5.0f}, 180.0f, {-0.5f, 0.0f, 1.0f}},
      {90, {1, 0}, {1.0f, 0.0f, 5.5f}, 90.0f, {-1.0f, 0.0f, -0.5f}},
      {-270, {1, 0}, {1.0f, 0.0f, 5.5f}, 90.0f, {-1.0f, 0.0f, -0.5f}},
      {270, {0, 0}, {1.0f, 0.0f, 5.5f}, 270.0f, {1.0f, 0.0f, 0.5f}},
      {-90, {0, 0}, {1.0f, 0.0f, 5.5f}, 270.0f, {1.0f, 0.0f, 0.5f}},
  };
  // One scene serves all the cases, so each car is switched off at the end of its turn; otherwise
  // the next one would be spawned on top of it.
  CarScene world;
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle));
    MovableController& car = world.SpawnCar(world.carKind, c.cell, c.angle);
    EXPECT_TRUE(Exactly(car.Position(), c.position));
    // Angles a full turn apart end in the same yaw between 0 and 360: -90 + 360 = 270.
    EXPECT_TRUE(Exactly(car.Euler(), {0.0f, c.yaw, 0.0f}));
    EXPECT_TRUE(Exactly(car.offset(), c.offset));
    // The data keeps the angle as it was given, so -90 is not rewritten to 270.
    EXPECT_EQ(car.Data(), (MovableObjectData{&world.carKind, c.cell, c.angle}));
    // A fresh car is parked, pressable, in full colour and painted from the tuning list.
    EXPECT_FALSE(car.isMoving());
    EXPECT_TRUE(car.IsInteractable());
    EXPECT_EQ(Grayscale(car), 0.0f);
    const auto& colors = world.assets.gameConfigurations.bodyColors;
    EXPECT_TRUE(car.BodyColor() == colors[0] || car.BodyColor() == colors[1]);
    EXPECT_EQ(car.movableRenderer->propertyBlock().GetColor("_SwappableColor"), car.BodyColor());
    car.gameObject().SetActive(false);
  }
}

// Only the sign of the swipe component along the car's axis chooses the direction. At angle 90,
// {-60, 300} still drives toward +X, although the vertical part is five times larger. Whether that
// counts as backwards depends on which way the nose points.
TEST(MovableControllerTest, SwipeMovesAlongTheCarsAxisOnly) {
  struct Case {
    int angle;
    Vec2 delta;
    Vec3 direction;
    bool backwards;
  };
  const std::vector<Case> cases = {
      {0, {100.0f, -5.0f}, axis::kForward, false},  // mostly across: the small up part counts
      {0, {-100.0f, 5.0f}, axis::kBack, true},
      {0, {80.0f, 0.0f}, axis::kForward, false},  // exactly across: toward +Z
      {180, {0.0f, -60.0f}, axis::kForward, true},
      {-180, {0.0f, 60.0f}, axis::kBack, false},
      {90, {-60.0f, 300.0f}, axis::kRight, false},
      {90, {0.0f, -300.0f}, axis::kRight, false},  // exactly across: toward +X
      {270, {30.0f, 0.0f}, axis::kLeft, false},
      {-90, {30.0f, 0.0f}, axis::kLeft, false},  // the same as 270
      {-90, {-30.0f, 0.0f}, axis::kRight, true},
      {-270, {30.0f, -500.0f}, axis::kLeft, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + " delta " + std::to_string(c.delta.x) + "," +
                 std::to_string(c.delta.y));
    // A new scene for each case starts the vibration count afresh, so one swipe must give exactly
    // one.
    CarScene world({20, 20});
    world.scene.RunSeconds(0.1);  // vibrations in the first 0.07 s of game time are dropped
    MovableController& car = world.SpawnCar(world.carKind, {10, 10}, c.angle);
    world.sounds().Clear();
    car.TryMove(c.delta);
    EXPECT_TRUE(Exactly(car.movementDirection(), c.direction));
    EXPECT_EQ(car.isMovingBackwards(), c.backwards);
    EXPECT_TRUE(car.isMoving());
    // TryMove only sets the car off. No frame has run since, so the speed is still zero while the
    // direction, the moving flag and the flash are already set.
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_EQ(world.vibrations().CountOf(SoundSettings{}.shortVibration), 1);
    EXPECT_GT(Albedo(car).r, 0.0f) << "the flash starts at once";
    car.gameObject().SetActive(false);
  }
}

// A swipe the other way during a drive must drop the speed gained so far, not carry it over or
// brake gradually.
TEST(MovableControllerTest, SwipeOnADrivingCarRestartsItFromRest) {
  CarScene world({20, 20});
  MovableController& car = world.SpawnCar(world.carKind, {10, 10}, 0);
  car.TryMove(kSwipeUp);
  world.scene.RunFrames(10);
  EXPECT_GT(car.speed(), 0.0f);
  const float before = car.Position().z;
  // With 20 rows and the car's first row at 10, the centre starts at z = 20 - 10 - 1 = 9, so
  // anything above 9 is real travel.
  EXPECT_GT(before, 9.0f);
  car.TryMove({0.0f, 100.0f});
  EXPECT_EQ(car.speed(), 0.0f);
  EXPECT_TRUE(Exactly(car.movementDirection(), axis::kBack));
  world.scene.RunFrames(10);
  EXPECT_LT(car.Position().z, before);
  EXPECT_LE(car.speed(), car_test::kCarMaxSpeed);
}

enum class Blocker { kCar, kObstacle, kBorder };

// A border case leaves blockerCell unused, and only a car blocker reads blockerAngle.
struct DriveCase {
  const char* name;
  int angle;
  Vec2Int cell;
  Vec2 swipe;
  Blocker blocker;
  Vec2Int blockerCell;
  int blockerAngle;
  Vec3 stop;  // the centre on the lattice point next to the blocker
};

// The stops follow from the cells. In the first case the parked car fills rows 0 and 1, which is z
// 4 to 6; the two-cell driver must end with its front at 4, so its centre rests at 3.
TEST(MovableControllerTest, DrivingCarStopsNextToWhatItHitsAndBouncesOnce) {
  const std::vector<DriveCase> cases = {
      {"car ahead", 0, {2, 4}, kSwipeUp, Blocker::kCar, {2, 0}, 0, {2.5f, 0.0f, 3.0f}},
      {"obstacle", 0, {2, 4}, kSwipeUp, Blocker::kObstacle, {2, 1}, 0, {2.5f, 0.0f, 3.0f}},
      {"top border, reversing", 180, {2, 5}, kSwipeUp, Blocker::kBorder, {}, 0, {2.5f, 0.0f, 5.0f}},
      {"left border, reversing",
       90,
       {3, 2},
       kSwipeLeft,
       Blocker::kBorder,
       {},
       0,
       {1.0f, 0.0f, 3.5f}},
      {"car to the right, reversing",
       270,
       {0, 3},
       kSwipeRight,
       Blocker::kCar,
       {5, 3},
       90,
       {3.0f, 0.0f, 2.5f}},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    CarScene world;
    world.scene.RunSeconds(0.1);  // vibrations in the first 0.07 s of game time are dropped
    world.AddBorders();
    if (c.blocker == Blocker::kCar) world.SpawnCar(world.carKind, c.blockerCell, c.blockerAngle);
    if (c.blocker == Blocker::kObstacle) world.SpawnObstacle(c.blockerCell);
    MovableController& car = world.SpawnCar(world.carKind, c.cell, c.angle);
    world.sounds().Clear();
    // Capturing starts after spawning, so the count covers only this drive.
    LogCapture log;

    car.TryMove(c.swipe);
    const Vec3 direction = car.movementDirection();
    ASSERT_GT(RunUntil(world, [&] { return car.isCollisionMovement(); }), 0) << "no contact";
    // Snapped, and the bounce has taken its first step out from there.
    const float out = glm::dot(car.Position() - c.stop, direction);
    // Distance is measured along the travel, so one check fits every direction. A positive value
    // means the bounce first presses on toward the blocker and then returns.
    EXPECT_GT(out, 0.0f);
    EXPECT_LT(out, 0.1f);
    // Taking the bounce distance away must leave the stop point itself, which proves there is no
    // sideways drift.
    EXPECT_TRUE(Exactly(car.Position() - direction * out, c.stop));

    float peak = 0.0f;
    // The peak has to be sampled every frame, because the car is back at its stop by the time the
    // bounce ends.
    const int frames = RunUntil(world, [&] {
      peak = std::max(peak, glm::dot(car.Position() - c.stop, direction));
      return !car.isCollisionMovement();
    });
    EXPECT_GT(frames, 0);
    // 0.15 s is nine frames at 60 per second, with one to spare.
    EXPECT_LE(frames, 10) << "the bounce takes two 0.075 s phases";
    EXPECT_GE(peak, 0.3f);
    EXPECT_LT(peak, 0.4f);
    EXPECT_TRUE(Exactly(car.Position(), c.stop)) << "back home exactly";
    EXPECT_FALSE(car.isMoving());

    // The extra frames give the delayed horn time to sound and would expose a second contact or a
    // car that creeps on after its bounce.
    world.scene.RunFrames(30);
    EXPECT_TRUE(Exactly(car.Position(), c.stop)) << "parked for good";
    EXPECT_EQ(log.Count("enter"), 1);
    EXPECT_EQ(world.vibrations().CountOf(SoundSettings{}.shortVibration),
              2);  // the swipe and the hit
    const bool obstacle = c.blocker == Blocker::kObstacle;
    // A car or a border honks too: the hit at once, the horn a little later.
    EXPECT_EQ(world.sounds().CountOf("hit"), 1);
    EXPECT_EQ(world.sounds().CountOf("horn_short"), obstacle ? 0 : 1);
    EXPECT_EQ(car.hitParticle->playCount(), obstacle ? 0 : 1);
    if (!obstacle) {
      // The particle shows at the end that hit.
      const float z = car.hitParticle->transform().localPosition().z;
      // The position is local to the car, so positive z is the nose at any angle: in front when it
      // drove forwards, at the tail when it reversed.
      EXPECT_EQ(z > 0.0f, !car.isMovingBackwards());
    }
  }
}

// The tilt must already be running in the frame in which the driver's bounce is first seen.
TEST(MovableControllerTest, DrivingCarMakesTheObstacleItHitsTilt) {
  CarScene world;
  world.AddBorders();
  ObstacleController& obstacle = world.SpawnObstacle({2, 1});
  MovableController& car = world.SpawnCar(world.carKind, {2, 4}, 0);
  car.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil(world, [&] { return car.isCollisionMovement(); }), 0);
  EXPECT_TRUE(obstacle.IsTilting());
}

// The lean is expressed in the parked car's own frame. A push along +Z on a car at angle 0 comes
// from its tail and leans it by +10 about x; a push along -X on a car at angle 90 comes at its
// nose, so the sign flips to -10.
TEST(MovableControllerTest, ParkedCarThatIsHitTiltsThroughEveryStepAndComesBackExactly) {
  struct Case {
    const char* name;
    int angle;
    Vec2Int cell;
    Vec2 swipe;
    Vec2Int parkedCell;
    int parkedAngle;
    Vec3 firstLean;  // the first step's target: yaw-turned lean × 10, plus 1 up
  };
  const std::vector<Case> cases = {
      {"hit from behind along +Z", 0, {2, 4}, kSwipeUp, {2, 0}, 0, {10.0f, 1.0f, 0.0f}},
      {"hit along -X, parked across", 90, {5, 2}, kSwipeLeft, {1, 2}, 90, {-10.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarScene world;
    world.AddBorders();
    MovableController& parked = world.SpawnCar(world.carKind, c.parkedCell, c.parkedAngle);
    MovableController& car = world.SpawnCar(world.carKind, c.cell, c.angle);
    // Saved before the hit, since the tilt has to end on these very angles rather than near them.
    const Vec3 saved = parked.collidablePart->localEulerAngles();
    car.TryMove(c.swipe);
    ASSERT_GT(RunUntil(world, [&] { return car.isCollisionMovement(); }), 0);
    EXPECT_TRUE(parked.IsTilting());

    // The second step leans half as far the other way (offset −5 against 10).
    const Vec3 secondLean{-c.firstLean.x / 2, 1.0f, -c.firstLean.z / 2};
    bool reachedFirst = false;
    bool reachedSecond = false;
    const int frames = RunUntil(world, [&] {
      const Quaternion now = parked.collidablePart->localRotation();
      if (SameRotation(now, QuaternionFromEuler(c.firstLean))) reachedFirst = true;
      // The second lean counts only once the first has been seen, so the steps must come in order.
      if (reachedFirst && SameRotation(now, QuaternionFromEuler(secondLean))) reachedSecond = true;
      // A 10 degree lean with 1 degree of yaw is a turn of about 10.05 degrees. The limit of 11
      // therefore catches steps that add up instead of replacing one another.
      EXPECT_LT(TurnDegrees(now), 11.0f) << "each step leans from where the last one ended";
      EXPECT_TRUE(Exactly(car.collidablePart->localEulerAngles(), {})) << "the driver never tilts";
      return !parked.IsTilting();
    });
    EXPECT_GT(frames, 10);
    // 0.2 s is twelve frames at 60 per second; the bounds leave a little room on both sides.
    EXPECT_LE(frames, 14) << "two steps of 0.1 s";
    EXPECT_TRUE(reachedFirst);
    EXPECT_TRUE(reachedSecond);
    EXPECT_TRUE(Exactly(parked.collidablePart->localEulerAngles(), saved));
    int emojis = 0;
    for (ParticleSystem* emoji : parked.EmojiParticles) emojis += emoji->playCount();
    // The sum over all the emoji systems is one, so a hit plays a single emoji, whichever it is.
    EXPECT_EQ(emojis, 1);
  }
}

// Every parked car that is touched reacts, but the driver's own response, meaning snap, bounce,
// horn, vibration and particle, belongs to the first contact of a move.
TEST(MovableControllerTest, SecondContactOfTheSameMoveTiltsButMakesNoSecondBounce) {
  CarScene world;
  world.scene.RunSeconds(0.1);  // vibrations in the first 0.07 s of game time are dropped
  world.AddBorders();
  MovableController& left = world.SpawnCar(world.carKind, {2, 0}, 0);
  MovableController& right = world.SpawnCar(world.carKind, {3, 0}, 0);
  // Two cells wide: its front meets both parked cars in the same physics step.
  MovableController& truck = world.SpawnCar(world.truckKind, {2, 4}, 0);
  world.sounds().Clear();
  LogCapture log;
  truck.TryMove(kSwipeUp);
  ASSERT_GT(RunUntil(world, [&] { return truck.isCollisionMovement(); }), 0);
  EXPECT_TRUE(left.IsTilting());
  EXPECT_TRUE(right.IsTilting());
  world.scene.RunFrames(40);
  // The truck covers columns 2 and 3, so its centre is at x = 3; z = 3 puts its front against the
  // parked cars at 4.
  EXPECT_TRUE(Exactly(truck.Position(), {3.0f, 0.0f, 3.0f}));
  EXPECT_EQ(log.Count("enter"), 1);
  EXPECT_EQ(world.sounds().CountOf("horn_short"), 1);
  EXPECT_EQ(world.vibrations().CountOf(SoundSettings{}.shortVibration), 2);
  EXPECT_EQ(truck.hitParticle->playCount(), 1);
}

// The tag changes only how the hit object responds. The driver still snaps, honks and shows its
// particle as it does for an ordinary car.
TEST(MovableControllerTest, WorldSpaceButtonStopsTheCarAndIsNeverTilted) {
  CarScene world;
  world.AddBorders();
  MovableController& button = world.SpawnCar(world.carKind, {2, 0}, 0);
  button.gameObject().SetTag(kWorldSpaceButtonTag);
  MovableController& car = world.SpawnCar(world.carKind, {2, 4}, 0);
  world.sounds().Clear();
  car.TryMove(kSwipeUp);
  bool tilted = false;
  RunUntil(
      world,
      [&] {
        tilted = tilted || button.IsTilting();
        // Never reporting success makes the helper run all 60 frames, so a tilt that starts and
        // ends in between is still noticed.
        return false;
      },
      60);
  EXPECT_FALSE(tilted);
  EXPECT_TRUE(Exactly(car.Position(), {2.5f, 0.0f, 3.0f}));
  EXPECT_EQ(world.sounds().CountOf("horn_short"), 1);
  EXPECT_EQ(car.hitParticle->playCount(), 1);
}

// Ties go to the even number: 2.5 and 1.5 both become 2, while 3.5 becomes 4. Rounding halves up
// would give 3 for the first case, and rounding them away from zero would give -1 for -0.5.
TEST(MovableControllerTest, SnapTakesTheEvenNeighbourOfAnExactHalf) {
  struct Case {
    float acrossOffset;  // the anchor's distance from the lattice across the move
    float snapped;
  };
  const std::vector<Case> cases = {{2.5f, 2.0f},  {3.5f, 4.0f},  {1.5f, 2.0f},
                                   {-0.5f, 0.0f}, {2.49f, 2.0f}, {2.51f, 3.0f}};
  CarScene world({20, 20});
  GameObject& wall = world.scene.CreateObject("Wall");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.acrossOffset));
    MovableController& car = world.SpawnCar(world.carKind, {10, 10}, 0);
    car.TryMove(kSwipeUp);
    const Vec3 at = car.Position();
    // Only x is shifted, across the direction of travel, and the car's offset is added so that the
    // anchor, not the centre, lies on the tie.
    car.SetPosition({car.offset().x + c.acrossOffset, at.y, at.z});
    ::unpark::Collision contact;
    contact.gameObject = &wall;
    contact.point = car.ForwardPosition();
    // The handler is called directly because a simulated drive could not be relied on to make
    // contact at an exact half.
    car.OnCollisionEnter(contact);
    EXPECT_EQ(car.Position().x, car.offset().x + c.snapped);
    car.gameObject().SetActive(false);
  }
}

TEST(MovableControllerTest, RestoredDrivingCarGoesOnDriving) {
  CarScene world;
  world.AddBorders();
  MovableController& original = world.SpawnCar(world.carKind, {2, 4}, 0);
  original.TryMove(kSwipeUp);
  world.scene.RunFrames(4);
  // The state is taken before Disable, which clears the moving flag and would leave nothing to
  // resume.
  const State saved = original.CreateState();
  ASSERT_TRUE(saved.isMoving);
  ASSERT_GT(saved.speed, 0.0f);
  EXPECT_EQ(saved.bodyColor, original.BodyColor());
  EXPECT_TRUE(Exactly(saved.movementDirection, axis::kForward));
  EXPECT_TRUE(Exactly(saved.offset, original.offset()));
  original.Disable();
  // The original stands in the same lane, so it is switched off to keep it from blocking the
  // restored car.
  original.gameObject().SetActive(false);

  MovableController& restored = world.Instantiate(world.carKind);
  world.scene.RunFrames(1);
  restored.Init(saved, original.Data());
  // Init followed at once by CreateState must give back the same state, so a field missed on
  // either side shows up here.
  EXPECT_EQ(restored.CreateState(), saved);
  EXPECT_TRUE(restored.IsInteractable());
  EXPECT_EQ(Grayscale(restored), 0.0f);

  world.scene.RunFrames(2);
  EXPECT_GT(restored.Position().z, saved.position.z);
  // A restored drive continues from its saved speed, unlike a new swipe, which starts again from
  // zero.
  EXPECT_GT(restored.speed(), saved.speed);
  LogCapture log;
  ASSERT_GT(RunUntil(world, [&] { return !restored.isMoving(); }), 0);
  world.scene.RunFrames(20);
  EXPECT_TRUE(Exactly(restored.Position(), {2.5f, 0.0f, 5.0f})) << "stopped by the top border";
  EXPECT_EQ(log.Count("enter"), 1);
}

// The saved position (9, 0, 9) differs from the snapshot's on purpose: only a car placed from the
// snapshot ends up at (2.5, 0, 6).
TEST(MovableControllerTest, RestoredLeavingCarStartsFromItsStageSnapshot) {
  CarScene world;
  MovableController& car = world.Instantiate(world.carKind);
  world.scene.RunFrames(1);
  State saved;
  saved.position = {9.0f, 0.0f, 9.0f};
  saved.speed = 5.0f;
  saved.isMoving = true;
  saved.isFinishing = true;
  saved.movementDirection = axis::kForward;
  saved.finishSnap.Save(FinishStage::ROTATING, {2.5f, 0.0f, 6.0f}, {0.0f, 90.0f, 0.0f});
  car.Init(saved, MovableObjectData{&world.carKind, {2, 0}, 0});
  EXPECT_TRUE(car.IsFinishing());
  EXPECT_TRUE(Exactly(car.Position(), {2.5f, 0.0f, 6.0f}));
  EXPECT_TRUE(Exactly(car.Euler(), {0.0f, 90.0f, 0.0f}));
  EXPECT_EQ(car.finishSnap(), saved.finishSnap);
  // A leaving car is not pushed along the lot any more but turns right round a circle
  // of 2.5 onto the road, and its speed keeps rising.
  world.scene.RunFrames(3);
  // The snapshot faces +X at yaw 90, so the centre of a right turn lies 2.5 toward -Z: 6 - 2.5 =
  // 3.5. Staying on that circle while x grows shows that the car is turning and not driving along
  // its saved +Z direction.
  EXPECT_NEAR(glm::distance(car.Position(), {2.5f, 0.0f, 3.5f}), 2.5f, 1e-5f);
  EXPECT_GT(car.Position().x, 2.5f);
  EXPECT_GT(car.speed(), 5.0f);
}

// Disabling in mid-drive must clear every activity flag at once and leave no speed that still
// moves the car in later frames.
TEST(MovableControllerTest, DisableTakesTheCarOutOfPlay) {
  CarScene world({20, 20});
  MovableController& car = world.SpawnCar(world.carKind, {10, 10}, 0);
  car.TryMove(kSwipeUp);
  world.scene.RunFrames(3);
  car.Disable();
  EXPECT_FALSE(car.isMoving());
  EXPECT_FALSE(car.IsFinishing());
  EXPECT_FALSE(car.isCollisionMovement());
  EXPECT_FALSE(car.IsTilting());
  const Vec3 at = car.Position();
  world.scene.RunFrames(5);
  EXPECT_TRUE(Exactly(car.Position(), at));
}

TEST(MovableControllerTest, OverlappingFlashesEndAtRest) {
  // The car starts near the bottom of a 40-row lot, so it has a long clear run while both flashes
  // play out.
  CarScene world({40, 40});
  MovableController& car = world.SpawnCar(world.carKind, {20, 38}, 0);
  car.TryMove(kSwipeUp);
  world.scene.RunFrames(10);
  car.TryMove(kSwipeUp);
  // The first flash ends now; the later one still shines.
  world.scene.RunFrames(20);
  // Thirty frames after the first swipe but only twenty after the second: the end of the older
  // flash must not switch off the newer one.
  EXPECT_GT(Albedo(car).r, 0.0f);
  world.scene.RunFrames(10);
  EXPECT_EQ(Albedo(car), (Color{0.0f, 0.0f, 0.0f, 0.0f}));
  // The flash works on a separate colour property, so the body paint must come through unchanged.
  EXPECT_EQ(car.movableRenderer->propertyBlock().GetColor("_SwappableColor"), car.BodyColor());
}

TEST(MovableControllerTest, GreyFadeRunsOnlyWhenPressabilityChanges) {
  CarScene world;
  MovableController& car = world.SpawnCar(world.carKind, {2, 0}, 0);
  car.SetInteractable(true);
  world.scene.RunFrames(70);
  EXPECT_EQ(Grayscale(car), 0.0f) << "an equal value starts no fade";

  car.SetInteractable(false);
  EXPECT_FALSE(car.IsInteractable());
  world.scene.RunFrames(29);
  // Half grey after 29 frames means a steady fade of roughly 60 frames, so the waits of 69 and 70
  // frames see it finished.
  EXPECT_NEAR(Grayscale(car), 0.5f, 0.02f);
  world.scene.RunFrames(40);
  EXPECT_NEAR(Grayscale(car), 1.0f, 0.02f);

  car.SetInteractable(false);
  world.scene.RunFrames(10);
  // Repeating the same value must not restart the fade. One begun again from 0 would still be far
  // below 1 after ten frames.
  EXPECT_NEAR(Grayscale(car), 1.0f, 0.02f);

  car.SetInteractable(true);
  world.scene.RunFrames(70);
  EXPECT_NEAR(Grayscale(car), 0.0f, 0.02f);
}

// With an empty step list there is nothing to animate, so the tilt must be over when Collide
// returns; no frame is run before the check.
TEST(MovableControllerTest, HitWithNoTiltStepsEndsAtOnce) {
  CarScene world;
  world.assets.gameConfigurations.collisionData.clear();
  MovableController& car = world.SpawnCar(world.carKind, {2, 0}, 0);
  car.Collide(axis::kForward);
  EXPECT_FALSE(car.IsTilting());
  EXPECT_TRUE(Exactly(car.collidablePart->localEulerAngles(), {}));
}

// With reduced motion a hit car does not shake.
TEST(MovableControllerTest, WithReducedMotionWhatIsHitDoesNotShake) {
  CarScene world;
  GameSettingsPrefs::AddTo(world.scene);
  GameSettingsPrefs::Set(GameSettingsPrefs::REDUCED_MOTION_KEY, true);
  MovableController& car = world.SpawnCar(world.carKind, {2, 0}, 0);
  car.Collide(axis::kForward);
  // A normal tilt lasts more than ten frames, so it would still be visible after three.
  world.scene.RunFrames(3);
  EXPECT_FALSE(car.IsTilting());
  EXPECT_TRUE(Exactly(car.collidablePart->localEulerAngles(), {}));
}

// Choices outside the range are ignored rather than used as an index. The particle list must hold
// at least six entries, since choice 5 is its last valid index.
TEST(MovableControllerTest, ExhaustTrailShowsOnlyForChoicesZeroToFive) {
  CarScene world;
  MovableController& car = world.SpawnCar(world.carKind, {2, 0}, 0);
  car.ShowExhaustTrail(6);
  car.ShowExhaustTrail(-1);
  for (ParticleSystem* trail : car.exhaustParticle) {
    EXPECT_FALSE(trail->gameObject().activeSelf());
  }
  car.ShowExhaustTrail(5);
  EXPECT_TRUE(car.exhaustParticle[5]->gameObject().activeSelf());
  EXPECT_EQ(car.exhaustParticle[5]->playCount(), 1);
  EXPECT_EQ(car.exhaustParticle[4]->playCount(), 0);
}

// Two cars are made from the same kind, and each must refer to parts under its own root. A
// reference left on a shared or foreign part would make one car tint, tilt or play effects on
// another.
TEST(MovableControllerTest, InstancesPointAtTheirOwnParts) {
  CarScene world;
  MovableController& first = world.SpawnCar(world.carKind, {0, 0}, 0);
  MovableController& second = world.SpawnCar(world.carKind, {2, 0}, 0);
  for (MovableController* car : {&first, &second}) {
    GameObject& own = car->gameObject();
    EXPECT_EQ(car->collidablePart->parent(), &own.transform());
    // The renderer sits on the part that tilts, so the visible body leans with it, while the
    // particle systems hang from the car's root and stay upright.
    EXPECT_EQ(&car->movableRenderer->gameObject(), &car->collidablePart->gameObject());
    EXPECT_EQ(car->hitParticle->transform().parent(), &own.transform());
    for (ParticleSystem* p : car->EmojiParticles)
      EXPECT_EQ(p->transform().parent(), &own.transform());
    for (ParticleSystem* p : car->exhaustParticle)
      EXPECT_EQ(p->transform().parent(), &own.transform());
  }
}

}  // namespace
}  // namespace unpark
