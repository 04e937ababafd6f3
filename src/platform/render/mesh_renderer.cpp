/*
 * Works out what a renderer is drawn with and whether the main camera can see it. Shader values
 * come from the object's own block first, then from the shared material. Visibility turns the
 * local bounds into a box along the world axes and tests that against the camera's frustum.
 */
#include "platform/render/mesh_renderer.h"

#include "core/euler.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

std::optional<Color> MeshRenderer::EffectiveColor(std::string_view property) const {
  // The fallback is per property: a block that sets one colour leaves the others to the material.
  if (auto own = block_.GetColor(property)) return own;
  if (!sharedMaterial) return std::nullopt;
  return sharedMaterial->values().GetColor(property);
}

std::optional<float> MeshRenderer::EffectiveFloat(std::string_view property) const {
  if (auto own = block_.GetFloat(property)) return own;
  if (!sharedMaterial) return std::nullopt;
  return sharedMaterial->values().GetFloat(property);
}

bool MeshRenderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  // A renderer shrunk to nothing (the bounce-in starts at scale 0) draws nothing.
  if (transform().lossyScale() == axis::kZero) return false;
  // Looked up on each call, so a change of main camera counts at once; with no camera nothing is
  // visible.
  const Camera* camera = Camera::main(scene());
  return camera && camera->IntersectsFrustum(worldCenter(), worldHalfExtents());
}

Vec3 MeshRenderer::worldCenter() const {
  return transform().TransformPoint(boundsCenter);
}

Vec3 MeshRenderer::worldHalfExtents() const {
  // The absolute value keeps the extents positive under a mirrored scale: size 2 at scale -3 gives
  // 3.
  const Vec3 local = glm::abs(boundsSize * transform().lossyScale()) * 0.5f;
  // Each rotated local axis adds its reach along every world axis; the sum is the
  // smallest world box around the turned box.
  const Quaternion rotation = transform().rotation();
  // For example, half extents (2, 1, 1) turned 90 degrees about the up axis become (1, 1, 2).
  return glm::abs(Rotate(rotation, axis::kRight)) * local.x +
         glm::abs(Rotate(rotation, axis::kUp)) * local.y +
         glm::abs(Rotate(rotation, axis::kForward)) * local.z;
}

// ---- Scene data ----

const ComponentFields& MeshRenderer::Fields() {
  static const ComponentFields fields{
      field::Text("mesh", &MeshRenderer::mesh)
          .NameIn(NameList::Mesh)
          .Must([](const std::string& name) { return !name.empty(); },
                "names no mesh; a renderer without \"mesh\" draws a box"),
      field::MaterialName("material", &MeshRenderer::sharedMaterial),
      field::Vector("boundsCenter", &MeshRenderer::boundsCenter),
      field::Vector("boundsSize", &MeshRenderer::boundsSize),
  };
  return fields;
}

void MeshRenderer::OnAttach() {
  scene().Register(*this);
}

}  // namespace unpark
