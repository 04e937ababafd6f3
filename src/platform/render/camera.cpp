/*
 * Converts between world space and screen pixels and tests boxes against the view. The conversions
 * and the frustum test build on viewMatrix and on the same clamped lens values, so picking,
 * drawing and culling agree. Nothing is cached: each call reads the transform and the public lens
 * fields afresh, so changes to them count at once.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// A plane kept as n·x + d >= 0 for points on its inner side; n need not be unit length.
struct Plane {
  Vec3 n;
  float d;
};

// Degenerate scene values (a zero field of view, a far plane before the near one) would
// make the maths divide by zero; they are pulled into a drawable range instead.
float SafeFieldOfView(float degrees) {
  return std::clamp(degrees, 0.01f, 179.0f);
}
float SafeNear(float near_plane) {
  return std::max(near_plane, 1e-4f);
}
float SafeFar(float near_plane, float far_plane) {
  // Keeps the far plane at least 0.1% beyond the clamped near one: near 0.3 with far 0.1 gives
  // 0.3003.
  return std::max(far_plane, SafeNear(near_plane) * 1.001f);
}

// Half the height of the view at distance 1 from the camera; 60 degrees gives about 0.577.
float TanHalfFov(float degrees) {
  return std::tan(glm::radians(SafeFieldOfView(degrees)) * 0.5f);
}

}  // namespace

Camera* Camera::main(Scene& scene) {
  Camera* first = nullptr;
  for (Camera* camera : scene.Registered<Camera>()) {
    if (!camera->isActiveAndEnabled()) continue;
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
    // Remembers the first usable camera but keeps looking, since a tagged one later in the list
    // still wins.
    if (!first) first = camera;
  }
  return first;
}

void Camera::OnAttach() {
  scene().Register(*this);
}

void Camera::SetPixelSize(int width, int height) {
  // At least one pixel, because aspect and ScreenPointToRay divide by these sizes.
  pixel_width_ = std::max(width, 1);
  pixel_height_ = std::max(height, 1);
}

float Camera::aspect() const {
  return static_cast<float>(pixel_width_) / static_cast<float>(pixel_height_);
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH(glm::radians(SafeFieldOfView(fieldOfView)), aspect(),
                            SafeNear(nearClipPlane), SafeFar(nearClipPlane, farClipPlane));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const float tan_half = TanHalfFov(fieldOfView);
  // Maps pixels to -1..1 across the screen. At 1080 x 1920, the centre (540, 960) becomes (0, 0)
  // and the top-right corner (1, 1).
  const Vec2 ndc{screen.x / static_cast<float>(pixel_width_) * 2.0f - 1.0f,
                 screen.y / static_cast<float>(pixel_height_) * 2.0f - 1.0f};
  // One unit along the view axis, so that scaling by the near distance lands on the plane.
  const Vec3 view_direction{ndc.x * tan_half * aspect(), ndc.y * tan_half, 1.0f};
  // The upper 3x3 of the view matrix is a pure rotation, so its transpose is its inverse and turns
  // view directions into world ones.
  const Vec3 world_direction = glm::transpose(glm::mat3(viewMatrix())) * view_direction;
  return Ray{transform().position() + world_direction * SafeNear(nearClipPlane),
             glm::normalize(world_direction)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const Vec2 half_size{static_cast<float>(pixel_width_) * 0.5f,
                       static_cast<float>(pixel_height_) * 0.5f};
  // Must come before the divisions by view.z below.
  if (view.z == 0.0f) return {half_size.x, half_size.y, 0.0f};
  const float tan_half = TanHalfFov(fieldOfView);
  const Vec2 ndc{view.x / (view.z * tan_half * aspect()), view.y / (view.z * tan_half)};
  // Undoes the mapping in ScreenPointToRay: an ndc.x of 0.5 on a 1080-pixel width gives 540 * 1.5
  // = 810. Behind the camera the negative z mirrors x and y, so check z before using them.
  return {half_size.x * (ndc.x + 1.0f), half_size.y * (ndc.y + 1.0f), view.z};
}

bool Camera::IntersectsFrustum(Vec3 center, Vec3 half_extents) const {
  const float kx = TanHalfFov(fieldOfView) * aspect();
  const float ky = TanHalfFov(fieldOfView);
  const float near_plane = SafeNear(nearClipPlane);
  // Planes in view space, in the order left, right, bottom, top, near, far. The four sides pass
  // through the eye, so their d is 0. With kx 0.325, the point (-0.4, 0, 1) gives -0.4 + 0.325 < 0
  // on the first plane and is outside.
  const std::array<Plane, 6> view_planes{{
      {{1.0f, 0.0f, kx}, 0.0f},
      {{-1.0f, 0.0f, kx}, 0.0f},
      {{0.0f, 1.0f, ky}, 0.0f},
      {{0.0f, -1.0f, ky}, 0.0f},
      {{0.0f, 0.0f, 1.0f}, -near_plane},
      {{0.0f, 0.0f, -1.0f}, SafeFar(nearClipPlane, farClipPlane)},
  }};
  const glm::mat3 view_to_world = glm::transpose(glm::mat3(viewMatrix()));
  const Vec3 eye = transform().position();
  // The reach along a normal needs non-negative extents, so a negative size counts as its
  // magnitude.
  const Vec3 extents = glm::abs(half_extents);
  for (const Plane& plane : view_planes) {
    const Vec3 n = view_to_world * plane.n;
    // Moves the plane from the eye to the world origin: n·(x - eye) + d equals n·x + (d - n·eye).
    const float d = plane.d - glm::dot(n, eye);
    // The box corner furthest along n decides: if even it is outside, the box is.
    if (glm::dot(n, center) + d + glm::dot(glm::abs(n), extents) < 0.0f) return false;
  }
  return true;
}

// ---- Scene data ----

const ComponentFields& Camera::Fields() {
  // These rules are looser than the clamps used in drawing: 179.5 degrees passes here, but
  // SafeFieldOfView lowers it to 179.
  static const ComponentFields fields{
      field::Number("fieldOfView", &Camera::fieldOfView)
          .Positive()
          .Must([](float fov) { return fov < 180.0f; }, "a field of view is below 180 degrees"),
      field::Number("nearClipPlane", &Camera::nearClipPlane).Positive(),
      field::Number("farClipPlane", &Camera::farClipPlane).Positive(),
      field::Check<Camera>(
          "farClipPlane",
          [](const Camera& camera) { return camera.farClipPlane > camera.nearClipPlane; },
          "the far clip plane must lie beyond the near one"),
      field::Pixels<Camera>(
          "pixelSize", [](Camera& camera, Vec2Int size) { camera.SetPixelSize(size.x, size.y); })
          .Must([](Vec2Int size) { return size.x >= 1 && size.y >= 1; },
                "a screen is at least one pixel each way"),
  };
  return fields;
}

}  // namespace unpark
