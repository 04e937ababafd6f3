#include "vehicles/obstacle_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/euler.h"
#include "core/game_layers.h"
#include "core/grid.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "vehicles/obstacle_collision_animation.h"
#include "vehicles/obstacle_collision_particle.h"

namespace unpark {
namespace {

constexpr Vec3 kParticleTilt{20.0f, 0.0f, 0.0f};
constexpr Vec3 kBodyRest{0.0f, 90.0f, 0.0f};
constexpr Vec3 kFarAway{100.0f, 0.0f, 100.0f};
constexpr Vec2Int kCell{2, 2};

bool SameRotation(Quaternion q, Vec3 euler) {
  return std::abs(glm::dot(q, QuaternionFromEuler(euler))) > 1.0f - 1e-6f;
}

// A 6 × 6 lot with one obstacle kind, the tuning's tilt steps, real physics and one
// kinematic car parked out of the way. Obstacles are instantiated from a template, so
// every test also runs on copies whose references were remapped.
class ObstacleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
    assets.gameConfigurations.collisionData = {
        {Ease::Linear, 0.1f, 10.0f}, {Ease::QuadOut, 0.05f, -4.0f}, {Ease::Linear, 0.1f, 2.0f}};
    level.size = {6, 6};
    scene.CreateObject("GameController").AddComponent<GameController>().SetAssets(&assets);
    scene.CreateObject("LevelController").AddComponent<LevelController>();
    BuildTemplate();
    BuildCar();
    scene.Start();
    LevelController::SetCurrentLevel(&level);
    scene.RunFrames(1);
  }

  void TearDown() override { LevelController::SetCurrentLevel(nullptr); }

  void BuildTemplate() {
    GameObject& root = scene.CreateTemplate("Cone");
    root.SetLayer(kObstacleLayer);
    auto& blocking = root.AddComponent<BoxCollider>();
    blocking.SetSize({0.8f, 0.8f, 0.8f});
    blocking.SetCenter({0.0f, 0.4f, 0.0f});
    root.AddComponent<Animator>();
    auto& animation = root.AddComponent<ObstacleCollisionAnimation>();
    GameObject& body = scene.CreateObject("Body", &root);
    body.transform().SetLocalEulerAngles(kBodyRest);
    GameObject& movable = scene.CreateObject("MovablePart", &root);
    GameObject& hit = scene.CreateObject("HitParticle", &root);
    hit.transform().SetLocalEulerAngles(kParticleTilt);
    auto& particle = hit.AddComponent<ObstacleCollisionParticle>();
    particle.particle = &hit.AddComponent<ParticleSystem>();

    auto& obstacle = root.AddComponent<ObstacleController>();
    obstacle.collidablePart = &body.transform();
    obstacle.collisionAnimation = &animation;
    obstacle.collisionParticle = &particle;
    obstacle.movablePart = &movable.transform();
    obstacle.blockingCollider = &blocking;
    prefab = &root;
  }

  void BuildCar() {
    car = &scene.CreateObject("Car");
    car->SetLayer(kCarLayer);
    car->SetTag(kPlayerTag);
    car->AddComponent<Rigidbody>().SetKinematic(true);
    car->AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
    car->transform().SetPosition(kFarAway);
  }

  // A fresh copy of the template with its movement steps, not yet placed.
  ObstacleController& Make(std::vector<MovementData> steps = {}) {
    GameObject& copy = scene.Instantiate(*prefab);
    auto& obstacle = *copy.GetComponent<ObstacleController>();
    obstacle.isMoving = !steps.empty();
    obstacle.movementData = std::move(steps);
    return obstacle;
  }

  ObstacleData At(int angle) { return {&kind, kCell, angle}; }

  ObstacleController& Spawn(int angle = 0, std::vector<MovementData> steps = {}) {
    ObstacleController& obstacle = Make(std::move(steps));
    obstacle.Init(At(angle));
    return obstacle;
  }

  static Animator& AnimatorOf(ObstacleController& obstacle) {
    return *obstacle.gameObject().GetComponent<Animator>();
  }
  static ParticleSystem& ParticleOf(ObstacleController& obstacle) {
    return *obstacle.collisionParticle->particle;
  }

  // Where an obstacle placed with `angle` looks for cars: its position plus the collider's
  // centre as authored, not turned with the obstacle.
  void ParkCarInBlockingBox(int angle, Vec3 center) {
    const Vec3 position = PlaceOnGrid(kind.size, kCell, angle, level.size.y).position;
    car->transform().SetPosition(position + center);
  }

  std::vector<std::string> RotationLines() const {
    std::vector<std::string> lines;
    for (const LogLine& line : log.Lines()) {
      if (line.text.starts_with("Rotation")) lines.push_back(line.text);
    }
    return lines;
  }

  // The data outlives the scene that reads it.
  LevelAssets assets;
  Level level;
  Obstacle kind{"cone", {1, 1}, "Cone"};
  LogCapture log;
  Scene scene;
  GameObject* prefab = nullptr;
  GameObject* car = nullptr;
};

TEST_F(ObstacleTest, InitPlacesOnTheGridWithItsOwnPartsAndClearsTheTilt) {
  kind.size = {1, 2};
  ObstacleController& obstacle = Spawn(90);
  EXPECT_EQ(obstacle.Position(), Vec3(2.0f, 0.0f, 3.5f));
  EXPECT_EQ(obstacle.offset(), Vec3(-1.0f, 0.0f, -0.5f));
  EXPECT_EQ(obstacle.EulerAngles(), Vec3(0.0f, 90.0f, 0.0f));
  EXPECT_EQ(obstacle.Data(), At(90));
  EXPECT_EQ(obstacle.collidablePart, obstacle.transform().Find("Body"));
  EXPECT_EQ(&obstacle.collisionAnimation->gameObject(), &obstacle.gameObject());
  EXPECT_EQ(obstacle.collisionAnimation->animator, &AnimatorOf(obstacle));

  obstacle.Collide(axis::kRight);
  ASSERT_TRUE(obstacle.IsTilting());
  obstacle.Init({&kind, {0, 0}, 0});
  EXPECT_FALSE(obstacle.IsTilting());
  EXPECT_EQ(obstacle.Position(), Vec3(0.5f, 0.0f, 5.0f));

  LevelController::SetCurrentLevel(nullptr);
  obstacle.Init(At(0));
  EXPECT_TRUE(log.ContainsFragment("needs a kind and a current level"));
}

// Which trigger fires, where the particle turns and which way the body leans first
// (the first step's offset is 10), for hits on obstacles of several headings.
TEST_F(ObstacleTest, HitReactionsFollowTheHitSeenFromTheObstacle) {
  struct Row {
    float yaw;
    Vec3 direction;
    std::string trigger;  // empty: none fires
    float particleYaw;
    std::string firstLean;
  };
  const std::vector<Row> rows = {
      {0, axis::kRight, "Collided 90 Degrees Trigger", 90, "Rotation(0.00, 0.00, -10.00)"},
      {0, axis::kLeft, "Collided 270 Degrees Trigger", 270, "Rotation(0.00, 0.00, 10.00)"},
      {0, axis::kForward, "Collided 180 Degrees Trigger", 0, "Rotation(10.00, 0.00, 0.00)"},
      {0, axis::kBack, "Collided Trigger", 180, "Rotation(-10.00, 0.00, 0.00)"},
      {90, axis::kRight, "Collided 180 Degrees Trigger", 90, "Rotation(10.00, 0.00, 0.00)"},
      {90, axis::kLeft, "Collided Trigger", 270, "Rotation(-10.00, 0.00, 0.00)"},
      {90, axis::kForward, "Collided 270 Degrees Trigger", 0, "Rotation(0.00, 0.00, 10.00)"},
      {90, axis::kBack, "Collided 90 Degrees Trigger", 180, "Rotation(0.00, 0.00, -10.00)"},
      // Not a quarter turn: no trigger, and both tilt signs are −1.
      {45, axis::kRight, "", 90, "Rotation(7.07, 0.00, 7.07)"},
      // A hair off a quarter turn counts as off: the lean flips against the exact heading.
      {89.99f, axis::kForward, "", 0, "Rotation(0.00, 0.00, -10.00)"},
      {0.01f, axis::kRight, "", 90, "Rotation(0.00, 0.00, 10.00)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "yaw " << row.yaw << " direction " << row.direction.x << ","
                                    << row.direction.z);
    ObstacleController& obstacle = Spawn();
    obstacle.SetEulerAngles({0.0f, row.yaw, 0.0f});
    log.Clear();
    obstacle.Collide(row.direction);

    EXPECT_TRUE(obstacle.IsTilting());
    const std::vector<std::string> expected =
        row.trigger.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.trigger};
    EXPECT_EQ(AnimatorOf(obstacle).triggers(), expected);
    ParticleSystem& particle = ParticleOf(obstacle);
    EXPECT_EQ(particle.playCount(), 1);
    EXPECT_TRUE(SameRotation(particle.transform().rotation(),
                             Vec3{0.0f, row.particleYaw, 0.0f} + kParticleTilt));
    ASSERT_FALSE(RotationLines().empty());
    EXPECT_EQ(RotationLines().front(), row.firstLean);
  }
}

TEST_F(ObstacleTest, WithReducedMotionAHitObstacleDoesNotShake) {
  GameSettingsPrefs::AddTo(scene);
  GameSettingsPrefs::Set(GameSettingsPrefs::REDUCED_MOTION_KEY, true);
  ObstacleController& obstacle = Spawn();
  const Quaternion rest = obstacle.collidablePart->localRotation();
  obstacle.Collide(axis::kRight);
  scene.RunFrames(3);
  EXPECT_FALSE(obstacle.IsTilting());
  EXPECT_EQ(obstacle.collidablePart->localRotation(), rest);
}

TEST_F(ObstacleTest, TheTiltPlaysEachStepInTurnAndEndsExactlyAtRest) {
  ObstacleController& obstacle = Spawn();
  Transform& body = *obstacle.collidablePart;
  // A hit toward +X leans the body about Z: the steps aim at −10, 4 and −2 degrees.
  obstacle.Collide(axis::kRight);

  // Step 1, linear over 6 frames, the first written right away.
  scene.RunFrames(2);
  EXPECT_TRUE(SameRotation(body.localRotation(), kBodyRest * 0.5f + Vec3{0, 0, -5}));
  scene.RunFrames(3);
  EXPECT_TRUE(SameRotation(body.localRotation(), {0, 0, -10}));
  EXPECT_EQ(RotationLines(), std::vector<std::string>{"Rotation(0.00, 0.00, -10.00)"});

  // Step 2 starts on the next frame from where step 1 ended: 3 frames, then step 3.
  scene.RunFrames(3);
  EXPECT_TRUE(SameRotation(body.localRotation(), {0, 0, 4}));
  scene.RunFrames(6);
  EXPECT_TRUE(SameRotation(body.localRotation(), {0, 0, -2}));
  EXPECT_EQ(RotationLines(),
            (std::vector<std::string>{"Rotation(0.00, 0.00, -10.00)", "Rotation(0.00, 0.00, 4.00)",
                                      "Rotation(0.00, 0.00, -2.00)"}));
  EXPECT_TRUE(obstacle.IsTilting());

  scene.RunFrames(1);
  EXPECT_FALSE(obstacle.IsTilting());
  EXPECT_EQ(body.localEulerAngles(), kBodyRest);
}

TEST_F(ObstacleTest, AnEmptyTiltListEndsTheTiltAtOnce) {
  assets.gameConfigurations.collisionData.clear();
  ObstacleController& obstacle = Spawn();
  obstacle.Collide(axis::kForward);
  EXPECT_FALSE(obstacle.IsTilting());
  EXPECT_EQ(obstacle.collidablePart->localEulerAngles(), kBodyRest);
  EXPECT_TRUE(RotationLines().empty());
}

// Step A switches the collider on, step B off; a car stands in the box from the start.
// The turned obstacle's collider sits off centre, a whole cell away once turned.
TEST_F(ObstacleTest, TheColliderNeverSwitchesOnWhileACarStandsInItsBox) {
  ObstacleController& obstacle =
      Make({{Ease::Linear, 0.1f, {0, 0, 1}, true}, {Ease::Linear, 0.1f, {0, 0, 0}, false}});
  BoxCollider& blocking = *obstacle.blockingCollider;
  blocking.SetCenter({1.0f, 0.4f, 0.0f});
  ParkCarInBlockingBox(90, blocking.center());
  obstacle.Init(At(90));
  Transform& part = *obstacle.movablePart;

  // A runs at once although the car is inside: the collider was on already.
  scene.RunFrames(6);
  EXPECT_TRUE(blocking.enabled());
  EXPECT_EQ(part.localPosition(), Vec3(0, 0, 1));
  // B follows after 0.1 s and one frame, and switching off never waits.
  scene.RunFrames(1);
  EXPECT_FALSE(blocking.enabled());

  // A comes round again after another 0.1 s and a frame, and now waits for the car.
  for (int frame = 0; frame < 67; ++frame) {
    scene.RunFrames(1);
    ASSERT_FALSE(blocking.enabled()) << "frame " << frame;
  }
  EXPECT_EQ(part.localPosition(), Vec3(0, 0, 0));

  // The car leaves just after a look; the next look, 0.1 s after the last, lets A run.
  car->transform().SetPosition(kFarAway);
  scene.RunFrames(5);
  EXPECT_FALSE(blocking.enabled());
  scene.RunFrames(1);
  EXPECT_TRUE(blocking.enabled());
  scene.RunFrames(6);
  EXPECT_EQ(part.localPosition(), Vec3(0, 0, 1));
}

TEST_F(ObstacleTest, ASingleStepRunsAgainEveryDurationAndOneFrame) {
  ObstacleController& obstacle = Spawn(0, {{Ease::Linear, 0.1f, {0, 1, 0}, false}});
  BoxCollider& blocking = *obstacle.blockingCollider;
  ASSERT_FALSE(blocking.enabled());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    blocking.SetEnabled(true);  // only a new run of the step switches it off again
    scene.RunFrames(6);
    EXPECT_TRUE(blocking.enabled());
    scene.RunFrames(1);
    EXPECT_FALSE(blocking.enabled());
  }
}

TEST_F(ObstacleTest, DisableStopsMovementAndTiltWhereTheyAre) {
  ObstacleController& obstacle =
      Spawn(0, {{Ease::Linear, 0.1f, {0, 0, 1}, false}, {Ease::Linear, 0.1f, {0, 0, 0}, true}});
  obstacle.Collide(axis::kRight);
  scene.RunFrames(2);
  const Quaternion leaning = obstacle.collidablePart->localRotation();

  obstacle.Disable();
  EXPECT_FALSE(obstacle.IsTilting());
  scene.RunFrames(30);
  EXPECT_EQ(obstacle.collidablePart->localRotation(), leaning);
  EXPECT_FALSE(obstacle.blockingCollider->enabled());
  EXPECT_EQ(RotationLines().size(), 1u);
}

}  // namespace
}  // namespace unpark
