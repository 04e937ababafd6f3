/*
 * Picks out the cars that matter to the touch controls and converts between a swipe direction, its
 * name, its world axis and a place on a canvas. Nothing is kept between calls: the car lists are
 * read afresh from the spawner and the projection from the current main camera. WorldAxis is the
 * base table from which the swipe vector and the arrow positions are derived.
 */
#include "input/car_guides.h"

#include <cmath>

#include "environment/camera_controller.h"
#include "level/level_objects_spawner.h"
#include "level/movable_object.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "vehicles/movable_controller.h"

namespace unpark::car_guides {

std::vector<MovableController*> LiveCars() {
  std::vector<MovableController*> cars;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    MovableController* car = LevelObjectsSpawner::GetCar(i);
    // An empty slot or an inactive car is skipped, so an index into the result need not equal the
    // spawner's index.
    if (car && car->gameObject().activeInHierarchy()) cars.push_back(car);
  }
  return cars;
}

std::vector<MovableController*> LotCars() {
  std::vector<MovableController*> cars;
  LotCars(cars);
  return cars;
}

void LotCars(std::vector<MovableController*>& cars) {
  cars.clear();
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    MovableController* car = LevelObjectsSpawner::GetCar(i);
    if (car && car->gameObject().activeInHierarchy() && !car->IsFinishing()) cars.push_back(car);
  }
}

bool AnyCarUnderWay() {
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    // A car already leaving does not count, even while it still moves.
    if (car && car->gameObject().activeInHierarchy() && !car->IsFinishing() &&
        (car->isMoving() || car->isCollisionMovement()))
      return true;
  }
  return false;
}

std::string_view DirectionName(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Left:
      return "left";
    case SwipeDirection::Top:
      return "up";
    case SwipeDirection::Right:
      return "right";
    case SwipeDirection::Down:
      return "down";
  }
  return "up";
}

std::optional<SwipeDirection> DirectionNamed(std::string_view name) {
  for (const SwipeDirection direction :
       {SwipeDirection::Left, SwipeDirection::Top, SwipeDirection::Right, SwipeDirection::Down}) {
    // Matching against DirectionName keeps both ways in step; the match is exact, so "Up" or an
    // empty word finds nothing.
    if (DirectionName(direction) == name) return direction;
  }
  return std::nullopt;
}

Vec3 WorldAxis(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Left:
      return {-1.0f, 0.0f, 0.0f};
    case SwipeDirection::Top:
      return {0.0f, 0.0f, 1.0f};
    case SwipeDirection::Right:
      return {1.0f, 0.0f, 0.0f};
    case SwipeDirection::Down:
      return {0.0f, 0.0f, -1.0f};
  }
  return {0.0f, 0.0f, 1.0f};
}

SwipeDirection DirectionOfAxis(Vec3 axis) {
  // The larger component wins and y is ignored. A tie goes to z, so (1, 0, 1) and the zero vector
  // both give Top.
  if (std::abs(axis.x) > std::abs(axis.z))
    return axis.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
  return axis.z < 0.0f ? SwipeDirection::Down : SwipeDirection::Top;
}

Vec2 SwipeDelta(SwipeDirection direction, float pixels) {
  // For example, Left at 120 pixels gives (120, 0) and Top gives (0, -120).
  const Vec3 axis = WorldAxis(direction);
  // The press point minus the finger: the opposite of where the finger went.
  return Vec2{-axis.x, -axis.z} * pixels;
}

std::vector<SwipeDirection> DirectionsOf(const MovableController& car) {
  // A car whose angle is not a multiple of 180 lies along x, as its swipe reads it.
  if (car.Data().Angle() % 180 != 0) return {SwipeDirection::Left, SwipeDirection::Right};
  return {SwipeDirection::Top, SwipeDirection::Down};
}

std::optional<Vec2> CanvasPoint(const Canvas& canvas, Vec3 world) {
  const Camera* camera = CameraController::MainCamera();
  if (camera == nullptr || camera->pixelWidth() <= 0 || camera->pixelHeight() <= 0)
    return std::nullopt;
  const Vec3 screen = camera->WorldToScreenPoint(world);
  // A point level with or behind the camera has no meaningful place on the screen.
  if (screen.z <= 0.0f) return std::nullopt;
  const Vec2 size = canvas.Size();
  // Rescales from camera pixels to canvas units: pixel 270 of 540 on a canvas 1080 wide lands at
  // 540. Points off the screen are not clamped.
  return Vec2{screen.x / static_cast<float>(camera->pixelWidth()) * size.x,
              screen.y / static_cast<float>(camera->pixelHeight()) * size.y};
}

Vec3 BeyondEnd(const MovableController& car, SwipeDirection direction, float reach) {
  const MovableObject* kind = car.Data().MovableObject();
  // Size().y is the length along the driving axis. A car of length 4 with a reach of 0.7 gives a
  // point 2.7 from its position.
  const float half = kind ? static_cast<float>(kind->Size().y) * 0.5f : 1.0f;
  constexpr float kAboveGround = 0.5f;
  return car.Position() + WorldAxis(direction) * (half + reach) + Vec3(0.0f, kAboveGround, 0.0f);
}

}  // namespace unpark::car_guides
