/*
 * Layers the player's zoom, pan and top-down choice over whatever pose the camera was given during
 * the frame. ZoomBy, PanBy and ToggleTopDown only change zoom_, pan_ and topDown_; the camera
 * itself is written in Apply, which CameraZoomStep calls at the end of a frame. Apply tells the
 * framing's moves from its own by comparing the camera with applied_, refreshes base_ and lot_,
 * and writes the pose View builds from them. Aim gives the unzoomed aim point that View, ZoomBy
 * and Clamp share, and pan_ is an offset from it.
 */
#include "environment/camera_zoom.h"

#include <algorithm>
#include <cmath>

#include "core/euler.h"
#include "environment/camera_controller.h"
#include "input/tutorial_controller.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_system.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace unpark {

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr Vec3 kLookingDown{90.0f, 0.0f, 0.0f};

// Runs the scene's zoom at the end of every frame, after every tween and routine has
// placed the camera for the frame.
class CameraZoomStep final : public SceneSystem {
 public:
  // Not owned: Awake sets it and OnDestroy clears it, after which the step does nothing.
  CameraZoom* zoom = nullptr;
  void EndOfFrame(Scene&) override {
    if (zoom) zoom->Apply();
  }
};

bool Near(Vec3 a, Vec3 b) {
  return glm::length(a - b) < 1e-4f;
}
bool Near(Quaternion a, Quaternion b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

}  // namespace

const ComponentFields& CameraZoom::Fields() {
  using Z = CameraZoom;
  static const ComponentFields fields{
      field::Number("maxZoom", &Z::maxZoom).Positive(),
      field::Int("topDownFromSize", &Z::topDownFromSize).Positive(),
      field::Number("topDownMargin", &Z::topDownMargin).NonNegative(),
      field::Number("topDownInsetLeft", &Z::topDownInsetLeft).NonNegative(),
      field::Number("topDownInsetBottom", &Z::topDownInsetBottom).NonNegative(),
      field::Number("topDownInsetRight", &Z::topDownInsetRight).NonNegative(),
      field::Number("topDownInsetTop", &Z::topDownInsetTop).NonNegative(),
      field::Reference("topDownButton", &Z::topDownButton),
      field::Text("topDownOffSprite", &Z::topDownOffSprite).NameIn(NameList::Sprite),
      field::Text("topDownOnSprite", &Z::topDownOnSprite).NameIn(NameList::Sprite),
  };
  return fields;
}

CameraZoom* CameraZoom::Of(Scene& scene) {
  return scene.FindObjectOfType<CameraZoom>(true);
}

void CameraZoom::Awake() {
  // ZoomBy clamps between 1 and maxZoom, and std::clamp needs its bounds in order.
  maxZoom = std::max(maxZoom, 1.0f);
  CameraZoomStep* step = scene().FindService<CameraZoomStep>();
  if (!step) step = &scene().AddService(std::make_unique<CameraZoomStep>());
  step->zoom = this;
  if (topDownButton) {
    if (auto* button = topDownButton->GetComponent<Button>())
      button->onClick.push_back([this] { ToggleTopDown(); });
    topDownButton->SetActive(false);
  }
}

void CameraZoom::OnDestroy() {
  if (auto* step = scene().FindService<CameraZoomStep>(); step && step->zoom == this)
    step->zoom = nullptr;
}

bool CameraZoom::Active() const {
  return CameraController::MainCamera() && lot_ && !TutorialController::Active();
}

bool CameraZoom::TopDownOffered() const {
  return Active() && lot_->x >= topDownFromSize && lot_->y >= topDownFromSize;
}

void CameraZoom::ToggleTopDown() {
  if (!TopDownOffered()) return;
  topDown_ = !topDown_;
  // pan_ is measured from Aim's target, which differs between the two views, so it cannot carry
  // over.
  zoom_ = 1.0f;
  pan_ = Vec3{0.0f};
}

// The button says which view is on; a sprite left out of the data leaves the image alone.
void CameraZoom::ShowTopDownState() {
  Image* image = topDownButton ? topDownButton->GetComponent<Image>() : nullptr;
  if (!image) return;
  const std::string& sprite = topDown() ? topDownOnSprite : topDownOffSprite;
  if (!sprite.empty() && image->sprite != sprite) image->sprite = sprite;
}

std::optional<Vec3> CameraZoom::GroundUnder(Vec2 screen) const {
  const Camera* camera = CameraController::MainCamera();
  if (!camera) return std::nullopt;
  const Ray ray = camera->ScreenPointToRay(screen);
  // A level or rising ray never meets the ground plane y = 0 ahead of the camera. Otherwise an
  // origin 10 up with direction.y -0.5 meets it 20 along the ray.
  if (ray.direction.y > -1e-4f) return std::nullopt;
  return ray.GetPoint(-ray.origin.y / ray.direction.y);
}

void CameraZoom::ZoomBy(float factor, Vec2 focus) {
  if (!Active() || !(factor > 0.0f) || !std::isfinite(factor)) return;
  const float before = zoom_;
  zoom_ = std::clamp(zoom_ * factor, 1.0f, maxZoom);
  // The clamp returns the bound itself, so the exact comparison holds. Looking down, View still
  // adds pan_ at zoom 1, so it has to be dropped here.
  if (zoom_ == 1.0f) {
    pan_ = Vec3{0.0f};
    return;
  }
  // The ground under the focus stays put: the aim point closes in on it.
  Vec3 target{0.0f};
  float distance = 0.0f;
  Vec3 forward{0.0f};
  Aim(target, distance, forward);
  if (const std::optional<Vec3> ground = GroundUnder(focus)) {
    const Vec3 aim = target + pan_;
    // Going from zoom 1 to 2 with the aim at x 6 and the ground at x 10 gives 10 + (6 - 10) * 0.5
    // = 8. At the zoom limit the ratio is 1 and the aim stays.
    const Vec3 moved = *ground + (aim - *ground) * (before / zoom_);
    pan_ = moved - target;
  }
  Clamp();
}

void CameraZoom::PanBy(Vec2 delta) {
  if (!Active() || zoom_ <= 1.0f) return;
  const Camera* camera = CameraController::MainCamera();
  const Vec2 middle{camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f};
  const std::optional<Vec3> from = GroundUnder(middle);
  const std::optional<Vec3> to = GroundUnder(middle + delta);
  if (!from || !to) return;
  pan_ -= *to - *from;  // the ground follows the fingers
  pan_.y = 0.0f;
  Clamp();
}

// The aim point stays far enough inside the lot for the lot to reach across the view: at
// twice the framing it may come a quarter of the lot from the middle, and closer in, nearer
// the edge.
void CameraZoom::Clamp() {
  if (!lot_) return;
  Vec3 target{0.0f};
  float distance = 0.0f;
  Vec3 forward{0.0f};
  Aim(target, distance, forward);
  const Vec3 aim = target + pan_;
  // Zoom 2 gives 0.25, so on a lot 12 wide aim.x stays within 3..9; zoom 4 gives 0.375 and
  // 1.5..10.5. At zoom 1 the aim would be pinned to the middle, but both callers return before
  // that.
  const float reach = 0.5f * (1.0f - 1.0f / zoom_);
  const float across = static_cast<float>(lot_->x) * reach;
  const float deep = static_cast<float>(lot_->y) * reach;
  pan_.x = std::clamp(aim.x, lot_->x * 0.5f - across, lot_->x * 0.5f + across) - target.x;
  pan_.z = std::clamp(aim.z, lot_->y * 0.5f - deep, lot_->y * 0.5f + deep) - target.z;
  pan_.y = 0.0f;
}

void CameraZoom::Aim(Vec3& target, float& distance, Vec3& forward) const {
  if (topDown()) {
    const Camera& camera = *CameraController::MainCamera();
    const float vertical = std::tan(camera.fieldOfView * kDegrees * 0.5f);
    const float horizontal = vertical * camera.aspect();
    const float across = static_cast<float>(lot_->x) + 2.0f * topDownMargin;
    const float deep = static_cast<float>(lot_->y) + 2.0f * topDownMargin;
    // Two opposite insets at the cap still leave a tenth of the screen, so wide and tall never
    // reach zero as divisors.
    const auto inset = [](float part) { return std::clamp(part, 0.0f, 0.45f); };
    const float left = inset(topDownInsetLeft), right = inset(topDownInsetRight);
    const float bottom = inset(topDownInsetBottom), top = inset(topDownInsetTop);
    const float wide = 1.0f - left - right;
    const float tall = 1.0f - bottom - top;
    // The larger distance fits both ways: 12 cells each way with horizontal 0.3, vertical 0.6,
    // wide 1 and tall 0.8 need 20 and 12.5, so 20 is used.
    distance = std::max(across / (2.0f * horizontal * wide), deep / (2.0f * vertical * tall));
    // The lot's middle sits in the middle of the free part of the screen.
    const float offsetX = (left - right) * distance * horizontal;
    // With bottom 0.2 and top 0 the free part's middle lies a tenth of the screen height above the
    // centre. The height covers 2 * distance * vertical of ground, hence 0.2 * distance *
    // vertical.
    const float offsetZ = (bottom - top) * distance * vertical;
    target = Vec3{lot_->x * 0.5f - offsetX, 0.0f, lot_->y * 0.5f - offsetZ};
    forward = Vec3{0.0f, -1.0f, 0.0f};
    return;
  }
  forward = Rotate(base_.rotation, Vec3{0.0f, 0.0f, 1.0f});
  // A camera 12 up with forward.y -0.6 is 20 from the ground. One that does not look down gets 0
  // and is its own target.
  const float along = forward.y < -1e-4f ? -base_.position.y / forward.y : 0.0f;
  target = base_.position + forward * along;
  distance = along;
}

CameraZoom::Pose CameraZoom::View() const {
  if (!Active() || (zoom_ == 1.0f && !topDown())) return base_;
  Vec3 target{0.0f};
  float distance = 0.0f;
  Vec3 forward{0.0f};
  Aim(target, distance, forward);
  const Quaternion rotation = topDown() ? QuaternionFromEuler(kLookingDown) : base_.rotation;
  return Pose{target + pan_ - forward * (distance / zoom_), rotation};
}

void CameraZoom::Apply() {
  Transform& camera = transform();
  // Whatever moved the camera since the last frame is the framing: it becomes the base.
  const Vec3 position = camera.position();
  const Quaternion rotation = camera.rotation();
  // Position and rotation are judged apart, so a framing that only moves the camera does not turn
  // the player's top-down rotation into the base.
  if (!applied_ || !Near(position, applied_->position)) base_.position = position;
  if (!applied_ || !Near(rotation, applied_->rotation)) base_.rotation = rotation;

  const std::optional<Vec2Int> lot = CameraController::PlayedLotSize();
  // Losing the lot counts as a change too. topDown_ is kept for the next lot that offers the view.
  if (lot != lot_) {
    lot_ = lot;
    zoom_ = 1.0f;
    pan_ = Vec3{0.0f};
  }
  if (topDownButton && topDownButton->activeSelf() != TopDownOffered())
    topDownButton->SetActive(TopDownOffered());
  ShowTopDownState();

  const Pose view = View();
  if (!Near(view.position, position)) camera.SetPosition(view.position);
  if (!Near(view.rotation, rotation)) camera.SetRotation(view.rotation);
  // Read back rather than copied from view, so the next frame compares against what the transform
  // really reports.
  applied_ = Pose{camera.position(), camera.rotation()};
}

}  // namespace unpark
