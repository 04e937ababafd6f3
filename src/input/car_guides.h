#pragma once

// What the hint, the undo and the tap-to-move controls share about the cars on the lot:
// which cars stand on it, whether any of them is still under way, the four screen
// directions a car can be sent in, and where on an overlay canvas a point of the field
// shows.

#include <optional>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "input/swipe_direction.h"

namespace unpark {

class Canvas;
class MovableController;

namespace car_guides {

// The live cars in their live order, the order the runner numbers them in.
std::vector<MovableController*> LiveCars();
// Live cars that have not begun to leave the lot.
std::vector<MovableController*> LotCars();
// The same into `cars`, which keeps its storage: nothing is allocated frame after frame.
void LotCars(std::vector<MovableController*>& cars);
// A car on the lot is driving or bouncing back from a hit.
bool AnyCarUnderWay();

// "left", "up", "right", "down"; and back, none for any other word.
std::string_view DirectionName(SwipeDirection direction);
std::optional<SwipeDirection> DirectionNamed(std::string_view name);
// The world axis a screen direction drives a car along: screen right and up are world +x
// and +z.
Vec3 WorldAxis(SwipeDirection direction);
// The screen direction of a world axis along x or z.
SwipeDirection DirectionOfAxis(Vec3 axis);
// The swipe vector (press point minus finger) of a swipe `pixels` long toward `direction`.
Vec2 SwipeDelta(SwipeDirection direction, float pixels);
// The two directions a car drives in: along its own axis, one way and the other.
std::vector<SwipeDirection> DirectionsOf(const MovableController& car);

// The one of four, given in the order left, up, right, down, that stands for `direction`.
template <class T>
T* ForDirection(SwipeDirection direction, T* left, T* up, T* right, T* down) {
  switch (direction) {
    case SwipeDirection::Left:
      return left;
    case SwipeDirection::Top:
      return up;
    case SwipeDirection::Right:
      return right;
    case SwipeDirection::Down:
      return down;
  }
  return nullptr;
}

// Where `world` shows on `canvas`, in canvas units from its bottom-left corner; none
// behind the camera or without a camera.
std::optional<Vec2> CanvasPoint(const Canvas& canvas, Vec3 world);
// The point `reach` world units beyond the car's end that faces `direction`, a little
// above the ground.
Vec3 BeyondEnd(const MovableController& car, SwipeDirection direction, float reach);

}  // namespace car_guides
}  // namespace unpark
