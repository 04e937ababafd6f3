#pragma once

// A small lot for car tests: a scene with Bullet physics, the game and level controllers
// with a level of the given size and tuning assets (two body colours and a two-step hit
// tilt), the car and cone templates of tests/fixtures/templates, and static borders around
// the lot. The constants below are what the car templates say.

#include <map>
#include <memory>
#include <string>

#include "audio/game_audio_controller.h"
#include "core/game_layers.h"
#include "flow/game_controller.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/movable_object.h"
#include "level/obstacle.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/audio/sound_settings.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "support/fixture_scene.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark::car_test {

// Written into each car template; a test can still change the values on a spawned car.
inline constexpr float kCarAcceleration = 40.0f;
inline constexpr float kCarMaxSpeed = 20.0f;
inline constexpr int kEmojiCount = 2;
// One exhaust particle system for each trail index, 0 to 5.
inline constexpr int kTrailCount = 6;

class CarScene {
 public:
  explicit CarScene(Vec2Int levelSize = {6, 6}) {
    // A fixed seed, set before anything else, makes random choices repeat from run to run.
    Random::SetSeed(7);
    assets.gameConfigurations.bodyColors = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    assets.gameConfigurations.collisionData = {{Ease::Linear, 0.1f, 10.0f},
                                               {Ease::QuadOut, 0.1f, -5.0f}};
    level.size = levelSize;
    // Services and controllers are all in place before Start, so no controller starts without the
    // physics world or the recorders.
    scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
    RecordingSoundPlayer::AddTo(scene);
    RecordingVibrationService::AddTo(scene);
    scene.CreateObject("GameController").AddComponent<GameController>().SetAssets(&assets);
    scene.CreateObject("LevelController").AddComponent<LevelController>();
    scene.CreateObject("GameAudioController").AddComponent<GameAudioController>();
    scene.Start();
    LevelController::SetCurrentLevel(&level);
  }

  // The static pointer refers to this object's own level, so it must be cleared before that member
  // goes away; otherwise the next test could find a dangling level.
  ~CarScene() { LevelController::SetCurrentLevel(nullptr); }
  // What the game asked the sound player for.
  RecordingSoundPlayer& sounds() { return *RecordingSoundPlayer::Of(scene); }
  // The vibrations it asked for, by length.
  RecordingVibrationService& vibrations() { return *RecordingVibrationService::Of(scene); }
  // Copying is ruled out because the controllers and LevelController hold addresses of this
  // object's members.
  CarScene(const CarScene&) = delete;
  CarScene& operator=(const CarScene&) = delete;

  // A car of `kind` placed fresh at `cell` with yaw `angle`; its start step has run.
  MovableController& SpawnCar(const MovableObject& kind, Vec2Int cell, int angle) {
    MovableController& car = Instantiate(kind);
    // Init comes before the frame is run, so the car's first frame already finds it placed. The
    // data keeps the address of `kind`, so pass one that lives as long as the scene, such as
    // carKind.
    car.Init(MovableObjectData{&kind, cell, angle});
    scene.RunFrames(1);
    return car;
  }

  // An unplaced, started car of `kind`, for restoring a saved state onto.
  MovableController& Instantiate(const MovableObject& kind) {
    GameObject& object = scene.Instantiate(CarTemplate(kind));
    return *object.GetComponent<MovableController>();
  }

  // A one-cell obstacle on the obstacle layer.
  ObstacleController& SpawnObstacle(Vec2Int cell) {
    GameObject& object = scene.Instantiate(ObstacleTemplate());
    auto& obstacle = *object.GetComponent<ObstacleController>();
    obstacle.Init(ObstacleData{&coneKind, cell, 0});
    scene.RunFrames(1);
    return obstacle;
  }

  // Static walls flush with the lot's four edges.
  void AddBorders() {
    // Each wall is one unit thick with its centre half a unit outside the lot, which puts its
    // inner face on the edge line. For a lot 6 wide the right wall is centred at 6.5 and covers 6
    // to 7. The 2 added to the length closes the corners: at height 6 the side walls run from -1
    // to 7.
    const float w = static_cast<float>(level.size.x);
    const float h = static_cast<float>(level.size.y);
    AddWall("LeftBorder", {-0.5f, 0.5f, h / 2}, {1.0f, 1.0f, h + 2});
    AddWall("RightBorder", {w + 0.5f, 0.5f, h / 2}, {1.0f, 1.0f, h + 2});
    AddWall("BottomBorder", {w / 2, 0.5f, -0.5f}, {w + 2, 1.0f, 1.0f});
    AddWall("TopBorder", {w / 2, 0.5f, h + 0.5f}, {w + 2, 1.0f, 1.0f});
  }

  // Takes the centre and the full size, not half extents. The wall has a collider but no
  // rigidbody, so it stays where it is put.
  GameObject& AddWall(const std::string& name, Vec3 center, Vec3 size) {
    GameObject& wall = scene.CreateObject(name);
    wall.transform().SetPosition(center);
    wall.AddComponent<BoxCollider>().SetSize(size);
    return wall;
  }

  Scene scene;
  LevelAssets assets;
  Level level;
  // Sizes are in cells, width first and then length; at yaw 0 the length lies along z.
  MovableObject carKind{"car", {1, 2}, "car"};
  MovableObject truckKind{"truck", {2, 2}, "truck"};
  Obstacle coneKind{"cone", {1, 1}, "cone"};

 private:
  // The kind's template, tests/fixtures/templates/<name>.json, built once.
  GameObject& CarTemplate(const MovableObject& kind) {
    auto found = carTemplates_.find(kind.name);
    if (found != carTemplates_.end()) return *found->second;
    GameObject& root = LoadTemplateFixture(scene, "templates/" + kind.name + ".json");
    carTemplates_[kind.name] = &root;
    return root;
  }

  GameObject& ObstacleTemplate() {
    if (!obstacleTemplate_) obstacleTemplate_ = &LoadTemplateFixture(scene, "templates/cone.json");
    return *obstacleTemplate_;
  }

  // These pointers don't own the templates; the scene that created them does.
  std::map<std::string, GameObject*> carTemplates_;
  GameObject* obstacleTemplate_ = nullptr;
};

}  // namespace unpark::car_test
