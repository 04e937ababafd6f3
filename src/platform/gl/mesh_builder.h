#pragma once

// Builds the low-poly meshes the game draws, in a renderer's local frame (left-handed,
// +Y up, +Z forward). Each vertex carries its own colour and a paint weight: 1 takes the
// material's colour ("_Albedo", or a car's "_SwappableColor"), 0 keeps the vertex's own
// (tyres, lamps, road markings), values between mix the two. Faces are flat-shaded.

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace unpark {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Color color = Color::White();  // rgb the own colour, a the paint weight
  glm::vec2 uv{0.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, clockwise seen from the front

  Vec3 BoundsMin() const;
  Vec3 BoundsMax() const;
};

// The paint weight with the vertex colour in one value.
constexpr Color Own(float r, float g, float b) {
  return {r, g, b, 0.0f};
}
constexpr Color Painted(float weight = 1.0f) {
  return {1.0f, 1.0f, 1.0f, weight};
}

class MeshBuilder {
 public:
  // An axis-aligned box from its centre and full size.
  MeshBuilder& Box(Vec3 center, Vec3 size, Color color);
  // A box turned by `yaw` degrees about +Y.
  MeshBuilder& TurnedBox(Vec3 center, Vec3 size, float yaw, Color color);
  // A capped cylinder along the X axis (wheels) from its centre.
  MeshBuilder& CylinderX(Vec3 center, float radius, float width, Color color, int sides = 10);
  // A capped upright frustum standing on `base` (radius 0 on top makes a cone).
  MeshBuilder& Frustum(Vec3 base, float bottom_radius, float top_radius, float height, Color color,
                       int sides = 10);
  // A flat rectangle facing up at height y, with texture coordinates 0..1 across it.
  MeshBuilder& Ground(Vec2 min_xz, Vec2 max_xz, float y, Color color);

  MeshData Take() { return std::move(mesh_); }

 private:
  // One flat face from four corners given clockwise seen from outside.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Color color);
  // One flat face of triangles from `center` to each edge of the closed `rim`, turning the
  // way the rim's first two corners do (or the other way, `reversed`).
  void Fan(Vec3 center, const std::vector<Vec3>& rim, bool reversed, Color color);

  MeshData mesh_;
};

}  // namespace unpark
