#include "environment/camera_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/euler.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "platform/log/debug_log.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "ui/ui_controller.h"

namespace unpark {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPlayFieldOfView = 45.0f;
constexpr float kZoomedFieldOfView = 50.0f;
constexpr float kZoomDuration = 1.5f;
constexpr float kTurnDuration = 0.5f;
constexpr float kMenuYaw = 0.0f;
constexpr float kGameYaw = -15.0f;
constexpr int kMenuMargin = 5;
constexpr float kDepthSpare = 0.5f;
// The kerb's width around the cells, kept in view at the lot's corners.
constexpr float kSideSpare = 0.25f;
// Room past the lot's farthest corner before the far clipping plane.
constexpr float kFarSpare = 10.0f;

// The lot's corners, `spare` out from its edges, on the ground.
std::array<Vec3, 4> LotCorners(Vec2Int size, float spare) {
  const float w = static_cast<float>(size.x) + spare;
  const float h = static_cast<float>(size.y) + spare;
  return {Vec3(-spare, 0, -spare), Vec3(w, 0, -spare), Vec3(-spare, 0, h), Vec3(w, 0, h)};
}
}  // namespace

CameraController* CameraController::instance = nullptr;

Vec3 CameraController::Position() {
  return instance ? instance->transform().position() : axis::kZero;
}

void CameraController::SetPosition(Vec3 position) {
  if (instance) instance->transform().SetPosition(position);
}

Vec3 CameraController::Euler() {
  return instance ? instance->transform().eulerAngles() : axis::kZero;
}

void CameraController::SetEuler(Vec3 euler) {
  if (instance) instance->transform().SetEulerAngles(euler);
}

Vec3 CameraController::GetCameraPosition(Vec3 center, float width, Vec3 forward) {
  const float distance = width / (2.0f * std::tan(hfov() * 0.5f));
  const float height = std::abs(forward.y * distance);
  const float back = -height / forward.y;
  return {center.x - forward.x * back, center.y + height, center.z - forward.z * back};
}

CameraController::Framing CameraController::FramingFor(Vec2Int size, float width, float yaw,
                                                       float depth_spare) {
  const Vec3 current = Euler();
  const Vec3 euler{current.x, yaw, current.z};
  const Vec3 center{size.x * 0.5f, 0.0f, size.y * 0.5f};
  const Quaternion rotation = QuaternionFromEuler(euler);
  const Vec3 forward = Rotate(rotation, axis::kForward);
  width = std::max({width, DepthFitWidth(size, forward, depth_spare),
                    SideFitWidth(size, center, forward, rotation)});
  const Vec3 position = GetCameraPosition(center, width, forward);
  KeepInFarPlane(size, position, forward);
  return {position, euler};
}

// The menu margin is added in whole cells; the game framing fits the diagonal plus one.
// On a screen wider than tall the depth decides, and there the menu keeps the same margin
// above and below the lot as at its sides, so the road and the kerb around a small lot stay
// in view. A tall screen keeps the width-only menu framing.
CameraController::Framing CameraController::FramingFor(const Request& request) {
  const Vec2Int size = request.levelSize;
  if (!request.game) {
    const bool wide = instance->main_camera_->aspect() > 1.0f;
    return FramingFor(size, static_cast<float>(size.x + kMenuMargin), kMenuYaw,
                      wide ? kMenuMargin * 0.5f : kDepthSpare);
  }
  // In float: the squares of a lot's sides need not fit an int.
  const float diagonal = std::hypot(static_cast<float>(size.x), static_cast<float>(size.y));
  return FramingFor(size, diagonal + 1.0f, kGameYaw, kDepthSpare);
}

// The width whose fit puts the camera far enough back for the lot's depth, with `spare`
// cells at each end, to fit the view's height at the narrowest zoom. The near edge
// is the one that leaves first: it is closer and so looks taller than the far one.
float CameraController::DepthFitWidth(Vec2Int size, Vec3 forward, float spare) {
  const float across = std::hypot(forward.x, forward.z);
  if (across <= 0.0f || forward.y >= 0.0f) return 0.0f;
  const float half_depth = (static_cast<float>(size.x) * std::abs(forward.x) +
                            static_cast<float>(size.y) * std::abs(forward.z)) /
                               (2.0f * across) +
                           spare;
  const float half_height = std::tan(kPlayFieldOfView * kDegreesToRadians * 0.5f);
  const float distance = half_depth * (-forward.y / half_height + across);
  return distance * 2.0f * std::tan(hfov() * 0.5f);
}

// The width whose fit keeps every corner of the lot with its kerb between the view's sides
// once the start-up zoom has settled. The near corners stand closer than the centre the
// width is fitted at, so on a big lot they reach further out on the screen than the fitted
// width allows for.
float CameraController::SideFitWidth(Vec2Int size, Vec3 center, Vec3 forward, Quaternion rotation) {
  const Vec3 right = Rotate(rotation, axis::kRight);
  const float tan_side =
      std::tan(kZoomedFieldOfView * kDegreesToRadians * 0.5f) * instance->main_camera_->aspect();
  if (tan_side <= 0.0f) return 0.0f;
  // A corner at r from the centre, seen from d behind it, is inside the sides while
  // |r . right| <= (d + r . forward) tan_side.
  float distance = 0.0f;
  for (const Vec3 corner : LotCorners(size, kSideSpare)) {
    const Vec3 r = corner - center;
    distance = std::max(distance, std::abs(glm::dot(r, right)) / tan_side - glm::dot(r, forward));
  }
  return distance * 2.0f * std::tan(hfov() * 0.5f);
}

// A lot far larger than the scene was set up for reaches past the camera's far plane.
void CameraController::KeepInFarPlane(Vec2Int size, Vec3 position, Vec3 forward) {
  float farthest = 0.0f;
  for (const Vec3 corner : LotCorners(size, kDepthSpare))
    farthest = std::max(farthest, glm::dot(corner - position, forward));
  Camera& camera = *instance->main_camera_;
  camera.farClipPlane = std::max(instance->sceneFarClipPlane_, farthest + kFarSpare);
}

void CameraController::Init(const Level& level) {
  if (!Ready()) return;
  instance->framed_ = Request{level.size, false};
  const Framing menu = FramingFor(*instance->framed_);
  SetPosition(menu.position);
  SetEuler(menu.euler);
}

void CameraController::ChangeAngleToMenuPosition(const Level& level) {
  if (!Ready()) return;
  instance->framed_ = Request{level.size, false};
  AnimateTo(FramingFor(*instance->framed_));
}

void CameraController::ChangeAngleToGamePosition(const Level& level) {
  if (!Ready()) return;
  instance->framed_ = Request{level.size, true};
  AnimateTo(FramingFor(*instance->framed_));
}

std::optional<Vec2Int> CameraController::PlayedLotSize() {
  if (!Ready() || !instance->framed_ || !instance->framed_->game) return std::nullopt;
  return instance->framed_->levelSize;
}

// A running turn goes on (the angles do not depend on the shape), but a running move
// would carry the camera back to where the old shape wanted it.
void CameraController::ScreenChanged() {
  if (!Ready()) return;
  instance->ComputeHfov();
  if (!instance->framed_) return;
  instance->scene().tweens().Kill(instance->gameObject());
  SetPosition(FramingFor(*instance->framed_).position);
}

// A request during a running turn does not cancel it: both run side by side.
void CameraController::AnimateTo(const Framing& framing) {
  // With reduced motion the camera cuts to the new framing instead of swinging there,
  // the cut hidden by a short dip through black.
  if (GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY)) {
    const auto cut = [framing] {
      SetPosition(framing.position);
      SetEuler(framing.euler);
    };
    if (UIController::FadeShown()) {
      cut();
      return;
    }
    UIController::DoHidden(cut, instance->calmTurnFadeSeconds * 0.5f);
    return;
  }
  Scene& scene = instance->scene();
  scene.tweens()
      .Move(instance->transform(), framing.position, kTurnDuration)
      .SetEase(Ease::SineInOut);
  instance->StartRoutine(instance->RotateTo(framing.euler, kTurnDuration, Ease::SineInOut));
}

void CameraController::Awake() {
  instance = this;
  main_camera_ = gameObject().GetComponent<Camera>();
  if (main_camera_ == nullptr) {
    Debug::LogError("CameraController: no Camera on the camera object; framing is off");
    return;
  }
  sceneFieldOfView_ = main_camera_->fieldOfView;
  sceneFarClipPlane_ = main_camera_->farClipPlane;
  ComputeHfov();
  main_camera_->fieldOfView = kPlayFieldOfView;
}

// Framing distances are fitted across the screen width, so the horizontal angle is taken
// from the scene's own field of view, not the play zoom's.
void CameraController::ComputeHfov() {
  hfov_ = 2.0f * std::atan(std::tan(sceneFieldOfView_ * kDegreesToRadians * 0.5f) *
                           main_camera_->aspect());
}

void CameraController::Start() {
  StartRoutine(StartupZoom());
}

void CameraController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Yaws above 180 count as negative, so a turn between 0 and −15 takes the short way.
Routine CameraController::RotateTo(Vec3 final_euler, float duration, Ease ease) {
  Vec3 start = transform().eulerAngles();
  if (start.y > 180.0f) start.y -= 360.0f;
  const Ticks total = GameTime::ToTicks(duration);
  Ticks elapsed = 0;
  for (;;) {
    co_await next_frame();
    elapsed += scene().time().deltaTicks();
    if (elapsed >= total) break;
    const float e = Evaluate(ease, static_cast<float>(elapsed) / static_cast<float>(total));
    transform().SetEulerAngles(start + (final_euler - start) * e);
  }
  transform().SetEulerAngles(final_euler);
}

Routine CameraController::StartupZoom() {
  co_await next_frame();  // the zoom begins one frame after the scene starts
  // With reduced motion the view stands at its end at once; the start screen still waits.
  const bool still = GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY);
  if (still) SetFieldOfView(kZoomedFieldOfView);
  const Ticks total = GameTime::ToTicks(kZoomDuration);
  Ticks elapsed = 0;
  for (;;) {
    co_await next_frame();
    elapsed += scene().time().deltaTicks();
    if (elapsed >= total) break;
    const float e =
        Evaluate(Ease::BackOut, static_cast<float>(elapsed) / static_cast<float>(total));
    if (!still) SetFieldOfView(kPlayFieldOfView + e * (kZoomedFieldOfView - kPlayFieldOfView));
  }
  SetFieldOfView(kZoomedFieldOfView);
  if (onStartupZoomFinished) onStartupZoomFinished();
}

void CameraController::SetFieldOfView(float degrees) {
  if (Camera* camera = MainCamera()) camera->fieldOfView = degrees;
}

// ---- Scene data ----

const ComponentFields& CameraController::Fields() {
  static const ComponentFields fields{
      field::SceneHook("onStartupZoomFinished", "startupZoomFinished"),
      field::Number("calmTurnFadeSeconds", &CameraController::calmTurnFadeSeconds)
          .Within(0.05f, 1.0f),
  };
  return fields;
}

}  // namespace unpark
