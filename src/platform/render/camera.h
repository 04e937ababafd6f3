#pragma once

// A perspective camera in the left-handed world frame. The screen has its origin at the
// bottom-left corner, in pixels. Input and drawing both use these conversions.

#include "core/ray.h"
#include "core/types.h"
#include "platform/scene/component.h"

#include <glm/mat4x4.hpp>
#include "platform/scene/component_fields.h"

namespace unpark {

class Camera final : public ComponentOf<Camera> {
 public:
  static const ComponentFields& Fields();
  // The first enabled camera on an active object tagged "MainCamera", else the first
  // enabled camera on an active object, else null. A lookup in the scene's own list of
  // cameras, cheap enough for every renderer every frame.
  static Camera* main(Scene& scene);

  // Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  int pixelWidth() const { return pixel_width_; }
  int pixelHeight() const { return pixel_height_; }
  // Sizes below one pixel are taken as one.
  void SetPixelSize(int width, int height);
  // Width over height.
  float aspect() const;

  // The ray from the camera through a screen point (pixels, origin bottom-left). It starts
  // on the near clip plane and its direction has unit length.
  Ray ScreenPointToRay(Vec2 screen) const;
  // x, y in pixels from the bottom-left; z the distance in front of the camera along its
  // view axis (negative behind it). A point level with the camera maps to the screen
  // centre with z 0.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // True when a world-space box lies at least partly inside the view frustum.
  bool IntersectsFrustum(Vec3 center, Vec3 half_extents) const;

 protected:
  void OnAttach() override;

 private:
  int pixel_width_ = 1080;
  int pixel_height_ = 1920;
};

}  // namespace unpark
