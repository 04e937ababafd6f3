/*
 * Holds at most one selected car, shows its arrows and marker, and turns an arrow press into a
 * swipe. Tapped stores the car with a lifetime token, Update checks every frame that it may still
 * be selected, and the arrow handlers hooked up in Awake call MoveSelected, which hands the move
 * to UITouchHandler. CanSelect is the one test behind all three, and Deselect is the common way to
 * drop the selection and hide the guides.
 */
#include "input/car_tap_select.h"

#include <algorithm>

#include "input/car_guides.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/movable_object.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// The highlight stands a hair above the parking surface, a little wider than the car.
constexpr float kMarkerHeight = 0.02f;
constexpr float kMarkerThickness = 0.04f;
constexpr float kMarkerMargin = 0.2f;

constexpr SwipeDirection kDirections[] = {SwipeDirection::Left, SwipeDirection::Top,
                                          SwipeDirection::Right, SwipeDirection::Down};

}  // namespace

const ComponentFields& CarTapSelect::Fields() {
  using C = CarTapSelect;
  // Built on the first call and shared by later ones. The references listed here are the same six
  // that RemapReferences passes through the map.
  static const ComponentFields fields{
      field::Number("arrowReach", &C::arrowReach).NonNegative(),
      field::Reference("arrowCanvas", &C::arrowCanvas),
      field::Reference("arrowLeft", &C::arrowLeft),
      field::Reference("arrowUp", &C::arrowUp),
      field::Reference("arrowRight", &C::arrowRight),
      field::Reference("arrowDown", &C::arrowDown),
      field::Reference("marker", &C::marker),
  };
  return fields;
}

CarTapSelect* CarTapSelect::Of(Scene& scene) {
  return scene.FindObjectOfType<CarTapSelect>(true);
}

void CarTapSelect::RemapReferences(const CloneMap& map) {
  map.Remap(arrowCanvas);
  map.Remap(arrowLeft);
  map.Remap(arrowUp);
  map.Remap(arrowRight);
  map.Remap(arrowDown);
  map.Remap(marker);
}

void CarTapSelect::Awake() {
  for (const SwipeDirection direction : kDirections) {
    if (Button* arrow = ArrowFor(direction)) {
      arrow->onClick.push_back([this, direction] { MoveSelected(direction); });
    }
  }
  // Arrows and marker may be active in the scene data, so they are switched off until a car is
  // selected.
  HideGuides();
}

void CarTapSelect::OnDisable() {
  // Without this the guides would stay lit with no Update to take them down.
  Deselect();
}

Button* CarTapSelect::ArrowFor(SwipeDirection direction) const {
  return car_guides::ForDirection(direction, arrowLeft, arrowUp, arrowRight, arrowDown);
}

MovableController* CarTapSelect::Selected() const {
  // The token is checked before the raw pointer is handed out, so a destroyed car reads as null
  // and is never dereferenced. An empty token counts as expired too.
  return carLifetime_.expired() ? nullptr : car_;
}

bool CarTapSelect::CanSelect(const MovableController& car) const {
  const LevelController* level = LevelController::instance;
  const UITouchHandler* touch = UITouchHandler::instance;
  // A missing level or touch handler does not block selection here; MoveSelected checks for the
  // touch handler itself.
  return UITouchHandler::Enabled() && !LevelController::isReplaying() &&
         LevelObjectsSpawner::IsLive(&car) && car.gameObject().activeInHierarchy() &&
         car.IsInteractable() && !car.IsFinishing() && !car.isMoving() &&
         !(level && level->isHammer_Flag) && !(touch && touch->isFlag());
}

void CarTapSelect::Tapped(MovableController& car) {
  if (!CanSelect(car)) {
    // A refused tap also drops whichever car was selected before.
    Deselect();
    return;
  }
  car_ = &car;
  carLifetime_ = car.gameObject().lifetime();
  ShowGuides();
}

void CarTapSelect::Deselect() {
  // Pointer and token are cleared together, because Update takes a set pointer with an expired
  // token to mean that the car has gone.
  car_ = nullptr;
  carLifetime_.reset();
  HideGuides();
}

bool CarTapSelect::MoveSelected(SwipeDirection direction) {
  MovableController* car = Selected();
  UITouchHandler* touch = UITouchHandler::instance;
  if (car == nullptr || touch == nullptr || !CanSelect(*car)) {
    Deselect();
    return false;
  }
  const std::vector<SwipeDirection> along = car_guides::DirectionsOf(*car);
  // An arrow off the car's axis moves nothing and leaves the selection as it is.
  if (std::find(along.begin(), along.end(), direction) == along.end()) return false;
  // A tutorial step that asks for another move keeps the selection for the right arrow.
  if (!touch->SwipeCar(*car, car_guides::SwipeDelta(direction, kArrowSwipePixels))) return false;
  Deselect();
  return true;
}

void CarTapSelect::Update() {
  MovableController* car = Selected();
  // Selected() is null both when nothing was chosen and when the chosen car has gone; testing car_
  // tells them apart, so the guides are hidden only in the second case.
  if (car_ != nullptr && (car == nullptr || !CanSelect(*car))) {
    Deselect();
    return;
  }
  if (car == nullptr) return;
  // Placed anew each frame, so the arrows keep to the car's ends when the camera or canvas size
  // changes.
  ShowGuides();
}

void CarTapSelect::ShowGuides() {
  MovableController* car = Selected();
  if (car == nullptr) return;
  const std::vector<SwipeDirection> along = car_guides::DirectionsOf(*car);
  for (const SwipeDirection direction : kDirections) {
    Button* arrow = ArrowFor(direction);
    if (arrow == nullptr) continue;
    // Both states are set on each pass, so switching from a car along x to one along z hides left
    // and right as up and down appear.
    const bool shown = std::find(along.begin(), along.end(), direction) != along.end();
    arrow->gameObject().SetActive(shown);
    auto* rect = arrow->gameObject().GetComponent<RectTransform>();
    if (!shown || rect == nullptr || arrowCanvas == nullptr) continue;
    const Vec3 at = car_guides::BeyondEnd(*car, direction, arrowReach);
    if (const std::optional<Vec2> point = car_guides::CanvasPoint(*arrowCanvas, at))
      rect->SetAnchoredPosition(*point);
  }
  if (marker == nullptr) return;
  const MovableObject* kind = car->Data().MovableObject();
  // The fallback of 1 by 2 agrees with BeyondEnd, which takes a half length of 1 when the kind is
  // missing.
  const Vec2 size = kind ? Vec2(kind->Size()) : Vec2(1.0f, 2.0f);
  marker->SetActive(true);
  Transform& place = marker->transform();
  // Only x and z follow the car; the height is fixed.
  place.SetPosition({car->Position().x, kMarkerHeight, car->Position().z});
  place.SetRotation(car->Rotation());
  // The margin is added to the whole width and length: a 2 by 4 car gives a scale of 2.2 by 0.04
  // by 4.2.
  place.SetLocalScale({size.x + kMarkerMargin, kMarkerThickness, size.y + kMarkerMargin});
}

void CarTapSelect::HideGuides() {
  for (const SwipeDirection direction : kDirections) {
    if (Button* arrow = ArrowFor(direction)) arrow->gameObject().SetActive(false);
  }
  if (marker) marker->SetActive(false);
}

}  // namespace unpark
