#pragma once

// An obstacle on the lot: it is placed on the grid like a car, tilts its body and plays
// its hit reactions when a driving car runs into it, and, when its template asks for it,
// moves a part of itself step by step without end. A step that switches the blocking
// collider on waits until no car stands inside it, so a car is never trapped.

#include <vector>

#include "core/types.h"
#include "level/obstacle_data.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "vehicles/movement_data.h"

namespace unpark {

class BoxCollider;
class ObstacleCollisionAnimation;
class ObstacleCollisionParticle;

class ObstacleController final : public ComponentOf<ObstacleController> {
 public:
  static const ComponentFields& Fields();
  // Template values.
  Transform* collidablePart = nullptr;                       // the body; tilts when hit
  ObstacleCollisionAnimation* collisionAnimation = nullptr;  // may be absent
  ObstacleCollisionParticle* collisionParticle = nullptr;    // may be absent
  bool isMoving = false;                                     // runs the scripted movement
  Transform* movablePart = nullptr;                          // moved by the movement steps
  BoxCollider* blockingCollider = nullptr;                   // blocks cars; switched by steps
  std::vector<MovementData> movementData;                    // run in order, repeated

  // Places the obstacle on the current level's grid and starts its movement, if any.
  // Needs `LevelController::CurrentLevel()` and a record with a kind.
  void Init(ObstacleData obstacleData);
  // A driving car moving along the world axis `direction` hit the obstacle. The car calls
  // it only while `IsTilting()` is clear.
  void Collide(Vec3 direction);
  // Takes the obstacle out of play: stops its movement and tilt where they are.
  void Disable();

  bool IsTilting() const { return isTilting_; }
  const ObstacleData& Data() const { return data_; }
  // From the placement anchor to the centre, in world axes.
  Vec3 offset() const { return offset_; }

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 euler);
  Quaternion Rotation() const;

  // The scripted movement: repeats the steps until the component is disabled or stopped.
  Routine Move();
  // The hit tilt of the body, played from the tuning asset's collision steps.
  Routine Collision(float xRotation, float zRotation);

  void RemapReferences(const CloneMap& map) override;

 private:
  bool CarStandsInBlockingBox();

  bool isTilting_ = false;
  ObstacleData data_;
  Vec3 offset_{0.0f};
};

}  // namespace unpark
