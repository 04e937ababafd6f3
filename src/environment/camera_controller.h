#pragma once

// Places the one game camera so the whole grid of a level is in view, whatever the
// level's size and the screen's shape. The menu framing faces straight along +Z with a
// wide margin; the game framing turns the camera 15 degrees left and fits the grid's
// diagonal. Every framing keeps the camera's pitch and roll and only sets its yaw.
//
// At start-up the camera zooms its field of view from 45 to 50 degrees and then calls
// `onStartupZoomFinished`, which the scene builder points at the environment's start panel.
//
// The horizontal field of view follows the screen: `ScreenChanged` takes it afresh from the
// camera's pixel size and puts the camera where the current framing wants it at the new
// shape. A framing also backs off far enough for the lot's depth to fit the view's height,
// which only a screen wider than it is tall ever needs, and for the lot's near corners to
// stay inside the view's sides, which only a big lot needs; the far clipping plane moves
// out, never in from where the scene put it, to keep the lot's far corners.
//
// The static members reach the scene's one controller; while there is none the reads
// give neutral values and the framing calls do nothing.

#include <functional>
#include <optional>

#include "core/easing.h"
#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Camera;
struct Level;

class CameraController final : public ComponentOf<CameraController> {
 public:
  static const ComponentFields& Fields();
  static CameraController* instance;
  // Called once when the start-up zoom has ended. Does nothing until set.
  std::function<void()> onStartupZoomFinished;
  // Scene data: with reduced motion a turn is a cut hidden by a dip through black that
  // takes this long, there and back; a turn asked for while the screen is already black
  // simply cuts.
  float calmTurnFadeSeconds = 0.2f;

  // The camera on the controller's own object, or null.
  static Camera* MainCamera() { return instance ? instance->main_camera_ : nullptr; }
  // Horizontal field of view in radians, taken from the scene's field of view and the
  // camera's shape: the zooms leave it and the framing distances alone.
  static float hfov() { return instance ? instance->hfov_ : 0.0f; }

  static Vec3 Position();
  static void SetPosition(Vec3 position);
  // Pitch (x), yaw (y) and roll (z) in degrees, read back in [0, 360).
  static Vec3 Euler();
  static void SetEuler(Vec3 euler);

  // Where a camera looking along the unit vector `forward` (forward.y < 0) stands so that
  // a horizontal span `width` around `center` fills the view, `center` in the middle.
  static Vec3 GetCameraPosition(Vec3 center, float width, Vec3 forward);

  // The menu framing, at once.
  static void Init(const Level& level);
  // The play framing, animated over half a second.
  static void ChangeAngleToGamePosition(const Level& level);
  // The menu framing, animated over half a second.
  static void ChangeAngleToMenuPosition(const Level& level);

  // The size of the lot while the camera is in (or on its way to) the play framing; empty
  // before a level and on the menu framing. The player's zoom only works on top of it.
  static std::optional<Vec2Int> PlayedLotSize();

  // The camera's pixel size has changed (a window opened or was resized): recomputes
  // `hfov` and moves the camera at once to the current framing at the new shape.
  static void ScreenChanged();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Framing {
    Vec3 position;
    Vec3 euler;
  };
  // What the camera was last asked to frame, so a new screen shape can frame it again.
  struct Request {
    Vec2Int levelSize{0, 0};
    bool game = false;
  };
  static bool Ready() { return MainCamera() != nullptr; }
  static Framing FramingFor(const Request& request);
  static Framing FramingFor(Vec2Int size, float width, float yaw, float depth_spare);
  static float DepthFitWidth(Vec2Int size, Vec3 forward, float spare);
  static float SideFitWidth(Vec2Int size, Vec3 center, Vec3 forward, Quaternion rotation);
  static void KeepInFarPlane(Vec2Int size, Vec3 position, Vec3 forward);
  void ComputeHfov();
  static void AnimateTo(const Framing& framing);
  static void SetFieldOfView(float degrees);

  Routine RotateTo(Vec3 final_euler, float duration, Ease ease);
  Routine StartupZoom();

  Camera* main_camera_ = nullptr;
  float hfov_ = 0.0f;
  float sceneFieldOfView_ = 0.0f;  // as the scene set it, before the play zoom
  float sceneFarClipPlane_ = 0.0f;
  std::optional<Request> framed_;
};

}  // namespace unpark
