#pragma once

// The player's own view of a lot on top of the camera's framing: a pinch or the mouse
// wheel zooms in (never out past the framing), a two-finger drag pans while zoomed, and
// on a lot of `topDownFromSize` cells a side and more a button looks straight down on it.
//
// It works after the framing has placed the camera, at the end of each frame (before
// drawing, so touches of the next frame cast their rays through the view the player
// sees). What the framing last wrote is kept as the base and the player's view is made
// from it afresh every frame, so the framing's own moves and turns go on underneath.
// With no zoom and top-down off the camera stays exactly where the framing put it. The
// view only applies in the play framing; a new lot starts unzoomed. While the tutorial
// runs the view stays as framed, so its pointer always lands on its car.

#include <optional>
#include <string>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Button;
class GameObject;
class Scene;

class CameraZoom final : public ComponentOf<CameraZoom> {
 public:
  static const ComponentFields& Fields();
  // The scene's one zoom, or null.
  static CameraZoom* Of(Scene& scene);

  float maxZoom = 4.0f;        // how many times closer than the framing at most
  int topDownFromSize = 10;    // the top-down view needs a lot this wide and deep
  float topDownMargin = 1.0f;  // cells of ground shown around the lot, looking down
  // Looking down, the lot fits between these parts of the screen, kept for the interface's
  // bands: left, bottom, right and top, each a fraction of the screen's width or height.
  float topDownInsetLeft = 0.0f;
  float topDownInsetBottom = 0.0f;
  float topDownInsetRight = 0.0f;
  float topDownInsetTop = 0.0f;
  GameObject* topDownButton = nullptr;  // shown only while the top-down view is offered
  // The button's sprites while the view is tilted and while it looks straight down.
  std::string topDownOffSprite;
  std::string topDownOnSprite;

  // Zooms by `factor` (above 1 closer) about the screen point `focus` (pixels, origin
  // bottom-left), which stays over the same ground as far as the tilt allows.
  void ZoomBy(float factor, Vec2 focus);
  // Moves the view with the fingers by `delta` screen pixels; only while zoomed.
  void PanBy(Vec2 delta);
  // Switches the top-down view, where it is offered.
  void ToggleTopDown();

  float zoom() const { return zoom_; }
  bool topDown() const { return topDown_ && TopDownOffered(); }
  bool TopDownOffered() const;

  void Awake() override;
  void OnDestroy() override;
  // Makes the camera show the player's view; the scene's frame calls it before drawing.
  void Apply();

 private:
  void ShowTopDownState();
  struct Pose {
    Vec3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  bool Active() const;
  Pose View() const;
  // Where the view looks at on the ground, and how far the camera stands from it, unzoomed.
  void Aim(Vec3& target, float& distance, Vec3& forward) const;
  std::optional<Vec3> GroundUnder(Vec2 screen) const;
  void Clamp();

  Pose base_;
  std::optional<Pose> applied_;
  float zoom_ = 1.0f;
  Vec3 pan_{0.0f};
  bool topDown_ = false;
  std::optional<Vec2Int> lot_;
};

}  // namespace unpark
