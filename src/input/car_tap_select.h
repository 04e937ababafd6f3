#pragma once

// Tap-to-move: a tap on a car (a press and release that never slid past the swipe
// threshold) selects it: a marker lights up under it and an arrow stands at each of its
// ends. A tap on an arrow sends the car that way through the same path as a swipe, so the
// tutorial, the bonus stage's moves and the HUD's replay button see a swipe. A tap on
// another car selects that one instead; a tap on the field away from the cars or any move
// of the car drops the selection, and so do a closed input switch, hammer mode and the car
// leaving play.
//
// The arrows are buttons of an overlay canvas, one per screen direction; the two along the
// selected car's axis show. The selecting tap is the press on the car, so at a bonus stage
// it costs the move, and the arrow's tap costs nothing more.

#include <memory>

#include "core/types.h"
#include "input/swipe_direction.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Button;
class Canvas;
class GameObject;
class MovableController;

class CarTapSelect final : public ComponentOf<CarTapSelect> {
 public:
  static const ComponentFields& Fields();
  // The swipe vector length a tap on an arrow stands for, in screen pixels.
  static constexpr float kArrowSwipePixels = 120.0f;

  // Scene data.
  float arrowReach = 0.7f;        // world units beyond the car's end where an arrow stands
  Canvas* arrowCanvas = nullptr;  // the overlay the arrows are on
  Button* arrowLeft = nullptr;    // one per direction
  Button* arrowUp = nullptr;
  Button* arrowRight = nullptr;
  Button* arrowDown = nullptr;
  GameObject* marker = nullptr;  // the highlight laid under the selected car

  // The selection of `scene`, or null.
  static CarTapSelect* Of(Scene& scene);

  // A tap on `car`: selects it (again, when it was selected already).
  void Tapped(MovableController& car);
  // A press that hit no car.
  void Deselect();
  // A tap on the arrow toward `direction`; false when nothing moved.
  bool MoveSelected(SwipeDirection direction);
  MovableController* Selected() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool CanSelect(const MovableController& car) const;
  Button* ArrowFor(SwipeDirection direction) const;
  void ShowGuides();
  void HideGuides();

  MovableController* car_ = nullptr;
  std::weak_ptr<void> carLifetime_;
};

}  // namespace unpark
