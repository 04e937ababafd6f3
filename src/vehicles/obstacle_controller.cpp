/*
 * Places an obstacle on the level grid, runs its scripted movement if it has one, and plays its
 * reaction when a car hits it. Init sets the pose and starts Move, which loops over the movement
 * steps and switches the blocking collider with them. Collide picks the angles for the animation
 * and particle, then starts Collision, which tilts the body over several frames. isTilting_ is
 * raised in Collide and lowered when the tilt ends or Disable stops the routines.
 */
#include "vehicles/obstacle_controller.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/euler.h"
#include "core/game_layers.h"
#include "core/grid.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/game_configurations.h"
#include "level/level.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_manager.h"
#include "vehicles/obstacle_collision_animation.h"
#include "vehicles/obstacle_collision_particle.h"

namespace unpark {
namespace {

// How often a step that would trap a car looks again whether the car has left.
constexpr float kCarCheckInterval = 0.1f;

// "(x.xx, y.yy, z.zz)"; a component that rounds to zero prints without a minus sign.
std::string FormatVector(Vec3 v) {
  const auto component = [](float value) {
    // A value such as -0.004 would print as "-0.00"; scaled by 100 it rounds to -0, which equals
    // 0, so plain 0.0 is printed instead.
    return std::round(value * 100.0f) == 0.0f ? 0.0 : static_cast<double>(value);
  };
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", component(v.x), component(v.y),
                component(v.z));
  return text;
}

// The yaw a car drives along when it moves along the world axis `direction`.
float HitYaw(Vec3 direction) {
  // The comparisons are exact, so the direction has to be a unit axis vector; whatever matches
  // none of them counts as driving toward -z and yields 180.
  if (direction.x == 1.0f) return 90.0f;
  if (direction.x == -1.0f) return 270.0f;
  return direction.z == 1.0f ? 0.0f : 180.0f;
}

}  // namespace

void ObstacleController::Init(ObstacleData obstacleData) {
  data_ = obstacleData;
  isTilting_ = false;
  const Level* level = LevelController::CurrentLevel();
  // This check comes after data_ is stored, so a failed placement keeps the new data but leaves
  // the old pose and starts no movement.
  if (!data_.Obstacle() || !level) {
    Debug::LogError(
        "ObstacleController: an obstacle needs a kind and a current level to be placed");
    return;
  }
  const GridPlacement placement =
      PlaceOnGrid(data_.Obstacle()->Size(), data_.Position(), data_.Angle(), level->Size().y);
  SetEulerAngles(placement.eulerAngles);
  offset_ = placement.offset;
  SetPosition(placement.position);

  // A moving obstacle without steps is treated as a fixed one, with no error. Past this point both
  // parts must exist, because Move uses them unchecked.
  if (!isMoving || movementData.empty()) return;
  if (!movablePart || !blockingCollider) {
    Debug::LogError(
        "ObstacleController: a moving obstacle needs a movable part and a blocking collider");
    return;
  }
  StartRoutine(Move());
}

void ObstacleController::Collide(Vec3 direction) {
  isTilting_ = true;
  // The tilt axes follow the obstacle's heading only for exact quarter turns.
  const float yaw = EulerAngles().y;
  const float kx = (yaw == 90.0f || yaw == 270.0f) ? 1.0f : -1.0f;
  const float kz = (yaw == 180.0f || yaw == 0.0f) ? 1.0f : -1.0f;

  const Vec3 hit{0.0f, HitYaw(direction), 0.0f};
  if (collisionAnimation) {
    // Subtracting the obstacle's own angles turns the world hit into its view. A car driving along
    // +x (yaw 90) into an obstacle at yaw 90 leaves a difference of 0, so the hit arrives from the
    // back.
    collisionAnimation->Collide(Rotate(QuaternionFromEuler(hit - EulerAngles()), axis::kBack));
  }
  // The particle takes the world angles, not the relative ones used for the animation.
  if (collisionParticle) collisionParticle->Collide(hit);
  // At yaw 0, a hit along +z passes (-1, 0), which the half turn in Collision makes a lean about
  // +x. At yaw 90, a hit along +x passes (0, -1), and the 270-degree turn again gives +x: both are
  // hits along the heading.
  StartRoutine(Collision(direction.z * kx, direction.x * kz));
}

void ObstacleController::Disable() {
  // A stopped tilt never reaches its own last line, so the flag has to be cleared here.
  isTilting_ = false;
  StopAllRoutines();
}

Vec3 ObstacleController::Position() const {
  return transform().position();
}
void ObstacleController::SetPosition(Vec3 position) {
  transform().SetPosition(position);
}
Vec3 ObstacleController::EulerAngles() const {
  return transform().eulerAngles();
}
void ObstacleController::SetEulerAngles(Vec3 euler) {
  transform().SetEulerAngles(euler);
}
Quaternion ObstacleController::Rotation() const {
  return transform().rotation();
}

Routine ObstacleController::Move() {
  // enabled() is read only here and when the list wraps round, so switching the component off lets
  // the current pass finish.
  if (!enabled() || movementData.empty()) co_return;
  std::size_t i = 0;
  while (true) {
    if (i >= movementData.size()) {
      if (!enabled() || movementData.empty()) co_return;
      i = 0;
    }
    // Copied because the routine is suspended several times below, and a reference would dangle if
    // the list changed meanwhile.
    const MovementData step = movementData[i];
    // Only a switch from off to on can trap a car. The wait comes before the tween, so the part
    // holds still until the box is free.
    if (!blockingCollider->enabled() && step.IsSnteractable()) {
      while (CarStandsInBlockingBox()) co_await wait_seconds(kCarCheckInterval);
    }
    scene()
        .tweens()
        .LocalMove(*movablePart, step.Position(), step.Duration())
        .SetEase(step.EaseFunction());
    blockingCollider->SetEnabled(step.IsSnteractable());
    co_await wait_seconds(step.Duration());
    // Gives up at least one frame per step, so a list of zero-length steps cannot spin forever
    // within one frame.
    co_await next_frame();
    ++i;
  }
}

Routine ObstacleController::Collision(float xRotation, float zRotation) {
  // With reduced motion what was hit does not shake.
  if (!collidablePart || GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY)) {
    isTilting_ = false;
    co_return;
  }
  // A copy, so the tilt plays out even if the tuning is swapped meanwhile.
  const std::vector<CollisionData> steps = GameController::GameConfigurations().CollisionData();
  const Vec3 saved = collidablePart->localEulerAngles();
  Vec3 from = saved;
  for (const CollisionData& entry : steps) {
    const Vec3 lean =
        Rotate(YawRotation(EulerAngles().y + 180.0f), Vec3{xRotation, 0.0f, zRotation});
    const Vec3 target = lean * entry.Offset();
    Debug::Log("Rotation" + FormatVector(target));
    // Elapsed time is kept in ticks so that a step ends on the frame its duration says.
    const Ticks duration = GameTime::ToTicks(entry.Duration());
    Ticks elapsed = 0;
    Vec3 current = from;
    // A step of 0 seconds skips this loop, which also avoids dividing by its duration; its target
    // is then never applied.
    while (elapsed < duration) {
      elapsed += scene().time().deltaTicks();
      const float progress = static_cast<float>(GameTime::ToSeconds(elapsed)) / entry.Duration();
      current = from + (target - from) * Evaluate(entry.EaseFunction(), progress);
      collidablePart->SetLocalEulerAngles(current);
      co_await next_frame();
    }
    // The next step starts from the angles last shown, so the body does not jump between steps.
    from = current;
  }
  collidablePart->SetLocalEulerAngles(saved);
  isTilting_ = false;
}

// Points a cloned obstacle at its own parts instead of the template's. A new reference field has
// to be added here as well as in Fields.
void ObstacleController::RemapReferences(const CloneMap& map) {
  map.Remap(collidablePart);
  map.Remap(collisionAnimation);
  map.Remap(collisionParticle);
  map.Remap(movablePart);
  map.Remap(blockingCollider);
}

bool ObstacleController::CarStandsInBlockingBox() {
  PhysicsWorld* world = PhysicsWorld::Of(scene());
  // Without a physics world no car can be found, so Move goes ahead at once.
  if (!world) return false;
  // The collider's centre is added as authored: neither turned nor scaled with the obstacle.
  const Vec3 center = Position() + blockingCollider->center();
  const Vec3 halfExtents = blockingCollider->size() * 0.5f;
  return !world->OverlapBox(center, halfExtents, Rotation(), MaskOf(kCarLayer)).empty();
}

// ---- Scene data ----

const ComponentFields& ObstacleController::Fields() {
  // Demands the two movement parts only from moving obstacles, matching the check in Init.
  const auto moving = [](const ObstacleController& obstacle) { return obstacle.isMoving; };
  static const ComponentFields fields{
      field::Flag("isMoving", &ObstacleController::isMoving),
      field::Reference("collidablePart", &ObstacleController::collidablePart).Required(),
      field::Reference("movablePart", &ObstacleController::movablePart).RequiredWhen(moving),
      field::Reference("blockingCollider", &ObstacleController::blockingCollider)
          .RequiredWhen(moving),
      field::Reference("collisionAnimation", &ObstacleController::collisionAnimation),
      field::Reference("collisionParticle", &ObstacleController::collisionParticle),
      field::RecordList("movementData", &ObstacleController::movementData, "a movement step",
                        "movement steps",
                        {field::Easing("easeFunction", &MovementData::easeFunction),
                         field::Number("duration", &MovementData::duration)
                             .Must([](float seconds) { return seconds >= 0.0f; },
                                   "a movement step cannot last less than 0 seconds"),
                         field::Vector("position", &MovementData::position),
                         field::Flag("isInteractable", &MovementData::isInteractable)}),
  };
  return fields;
}

}  // namespace unpark
