/*
 * Checks the bare lot with a level from the database and with small lots made by hand. The fixture
 * builds a fresh scene for each test and stops at the first problem if that fails. The swipe cases
 * put one car on a 5 × 5 lot, optionally with something in its way, swipe it and run frames until
 * it should be at rest. They then compare its position, the bounce log, the sounds and the
 * reaction of whatever it hit.
 */
#include "support/headless_scene.h"

#include <gtest/gtest.h>

#include "game/shipped_headless_scene.h"

#include <string>
#include <vector>

#include "audio/game_audio_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/effects/animator.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

// A swipe of 100 pixels: toward screen left is a press position right of the pointer.
constexpr Vec2 kSwipeLeft{100.0f, 0.0f};
constexpr Vec2 kSwipeRight{-100.0f, 0.0f};

class HeadlessSceneTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE ends SetUp on a failed build, and GoogleTest then skips the test body, so
  // headless() is not called on a null scene.
  void SetUp() override {
    build_ = BuildShippedHeadlessScene();
    ASSERT_TRUE(build_.ok()) << FirstProblem(build_);
  }
  void TearDown() override { build_.scene.reset(); }

  HeadlessScene& headless() { return *build_.scene; }
  const LevelDatabase& database() { return headless().assets().levelDatabase; }

  HeadlessSceneBuild build_;
};

TEST_F(HeadlessSceneTest, ShowsADatabaseLevelOnTheGrid) {
  ASSERT_TRUE(headless().ShowLevel(0));
  const Level& level = *database().GetLevel(0);
  EXPECT_EQ(LevelController::CurrentLevel(), &level);
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), level.MovableObjectsCount());
  // A two-cell car's position is its middle: columns 2 and 3 span x from 2 to 4, giving 3.0, and
  // row 0 spans z from 0 to 1, giving 0.5.
  ASSERT_EQ(LevelObjectsSpawner::ObstaclesCount(), level.ObstaclesCount());
  // The first level's first car lies along the bottom row, in columns 2 and 3.
  EXPECT_EQ(LevelObjectsSpawner::GetCar(0)->Position(), Vec3(3.0f, 0.0f, 0.5f));
  EXPECT_EQ(LevelObjectsSpawner::GetCar(0)->transform().localScale(), axis::kOne);
  // Indices start at 0, so the count itself is the first index past the end. The refused call must
  // leave the level already shown as the current one.
  EXPECT_FALSE(headless().ShowLevel(database().LevelsCount()));
  EXPECT_EQ(LevelController::CurrentLevel(), &level);
}

// A car swiped on a small lot, and where it must come to rest.
struct SwipeCase {
  const char* name;
  const char* blocker;  // what stands at cell (4, 2): a car kind, an obstacle kind or ""
  float swipeAfter;     // seconds after the level appears
  Vec2 swipe;
  Vec3 restsAt;
  const char* sound;  // the hit sound or the horn that follows it
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << c.name;
}

class SwipeTest : public HeadlessSceneTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, TheCarIsBlockedBouncesAndEndsOnTheGrid) {
  const SwipeCase& c = GetParam();
  // A 5 × 5 lot: the swiped car lies along row 2 in columns 0 and 1.
  Level level;
  level.size = {5, 5};
  level.movableObjects.push_back({database().FindMovableObject("car_2"), {1, 2}, 90});
  // Car kinds are tried first, then obstacle kinds. A name found in neither adds nothing, which
  // leaves the car a free run to the border.
  const std::string blocker = c.blocker;
  if (const MovableObject* car = database().FindMovableObject(blocker)) {
    level.movableObjects.push_back({car, {4, 1}, 0});  // upright, rows 1 and 2
  } else if (const Obstacle* obstacle = database().FindObstacle(blocker)) {
    level.obstacles.push_back({obstacle, {4, 2}, 0});
  }
  headless().ShowLevel(level);
  Scene& scene = headless().scene();
  MovableController& car = *LevelObjectsSpawner::GetCar(0);
  EXPECT_EQ(car.Position(), Vec3(1.0f, 0.0f, 2.5f));
  // The delay is what separates the two barrier cases: after 0.1 s the barrier stops the car at x
  // = 3, and after 1.7 s the same swipe takes it through to the border at x = 4.
  scene.RunSeconds(c.swipeAfter);

  // Capture starts just before the swipe, so log lines from building the lot and from the wait are
  // not counted as bounces.
  LogCapture log;
  car.TryMove(c.swipe);
  bool other_tilted = false;
  // The tilt is temporary, so it is sampled after each frame and remembered; a single check at the
  // end could miss it.
  for (int frame = 0; frame < 180; ++frame) {
    scene.RunFrames(1);
    if (LevelObjectsSpawner::MovablesCount() > 1) {
      other_tilted |= LevelObjectsSpawner::GetCar(1)->IsTilting();
    }
  }
  // With the right border as the stop, the car ends in columns 3 and 4, centered at 4.0. Something
  // in column 4 holds it to columns 2 and 3, centered at 3.0. Swiped left it is already at the
  // edge and must return to 1.0.
  EXPECT_EQ(car.Position(), c.restsAt);
  EXPECT_FALSE(car.isMoving());
  EXPECT_FALSE(car.isCollisionMovement());
  EXPECT_EQ(log.Count("enter"), 1) << "one bounce";
  EXPECT_EQ(RecordingSoundPlayer::Of(headless().scene())->CountOf(c.sound), 1);
  if (LevelObjectsSpawner::MovablesCount() > 1) {
    EXPECT_TRUE(other_tilted) << "the parked car it hit tilts";
    EXPECT_EQ(LevelObjectsSpawner::GetCar(1)->Position(), Vec3(4.5f, 0.0f, 3.0f));
  }
  if (blocker == "cone") {
    const auto* animator =
        LevelObjectsSpawner::GetObstacle(0)->gameObject().GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->TriggerCount("Collided 90 Degrees Trigger"), 1);
  }
}

// Hitting a cone or a raised barrier expects the hit sound, while a border or a parked car expects
// the short horn.
INSTANTIATE_TEST_SUITE_P(
    Blockers, SwipeTest,
    ::testing::Values(
        SwipeCase{"LeftBorder", "", 0.1f, kSwipeLeft, {1.0f, 0.0f, 2.5f}, "horn_short"},
        SwipeCase{"RightBorder", "", 0.1f, kSwipeRight, {4.0f, 0.0f, 2.5f}, "horn_short"},
        SwipeCase{"ParkedCar", "car_2", 0.1f, kSwipeRight, {3.0f, 0.0f, 2.5f}, "horn_short"},
        SwipeCase{"Cone", "cone", 0.1f, kSwipeRight, {3.0f, 0.0f, 2.5f}, "hit"},
        SwipeCase{"BarrierUp", "moving_barrier", 0.1f, kSwipeRight, {3.0f, 0.0f, 2.5f}, "hit"},
        SwipeCase{
            "BarrierDown", "moving_barrier", 1.7f, kSwipeRight, {4.0f, 0.0f, 2.5f}, "horn_short"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace unpark
