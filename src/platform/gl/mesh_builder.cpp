/*
 * Turns boxes, cylinders, frustums and ground rectangles into flat-shaded triangles. The public
 * shapes work out corner positions and hand them to Quad, Triangle or Fan, which append to the one
 * mesh_ that Take later moves out. No face shares vertices with another, since each needs its own
 * normal. The order of the corners sets both normal and winding, so swapping two of them turns a
 * face inside out.
 */
#include "platform/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace unpark {

Vec3 MeshData::BoundsMin() const {
  // Starts above any vertex, so the first one replaces it; an empty mesh would keep this huge
  // value, hence the zero returned for it.
  Vec3 low(std::numeric_limits<float>::max());
  for (const MeshVertex& v : vertices) low = glm::min(low, v.position);
  return vertices.empty() ? Vec3(0.0f) : low;
}

Vec3 MeshData::BoundsMax() const {
  // lowest(), not min(): a float's min() is the smallest positive value, which would be wrong for
  // a mesh lying wholly below zero.
  Vec3 high(std::numeric_limits<float>::lowest());
  for (const MeshVertex& v : vertices) high = glm::max(high, v.position);
  return vertices.empty() ? Vec3(0.0f) : high;
}

// The first three corners give the normal, so they must not lie on one line: normalising a zero
// cross product gives NaN. The fourth has to lie in their plane.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
  // Left-handed and clockwise from the front: (b − a) × (c − a) points outwards.
  const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
  // Taken before the corners go in: with 8 vertices already there, the two triangles become 8, 9,
  // 10 and 8, 10, 11.
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  const glm::vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Vec3 corners[] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) mesh_.vertices.push_back({corners[i], normal, color, uvs[i]});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(base + i);
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
  const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (Vec3 p : {a, b, c}) mesh_.vertices.push_back({p, normal, color, {0.0f, 0.0f}});
  for (std::uint32_t i : {0u, 1u, 2u}) mesh_.indices.push_back(base + i);
}

// The rim must have at least three corners: its first is read unchecked and the count is a
// divisor.
void MeshBuilder::Fan(Vec3 center, const std::vector<Vec3>& rim, bool reversed, Color color) {
  const auto count = static_cast<std::uint32_t>(rim.size());
  const Vec3& a = rim[0];
  const Vec3& b = rim[1 % count];
  const Vec3 normal = reversed ? glm::normalize(glm::cross(b - center, a - center))
                               : glm::normalize(glm::cross(a - center, b - center));
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({center, normal, color, {0.0f, 0.0f}});
  for (const Vec3& p : rim) mesh_.vertices.push_back({p, normal, color, {0.0f, 0.0f}});
  for (std::uint32_t i = 0; i < count; ++i) {
    // The remainder closes the rim: of 8 corners, i = 7 joins the last to the first.
    const std::uint32_t here = base + 1 + i, next = base + 1 + (i + 1) % count;
    for (std::uint32_t index : {base, reversed ? next : here, reversed ? here : next})
      mesh_.indices.push_back(index);
  }
}

MeshBuilder& MeshBuilder::Box(Vec3 center, Vec3 size, Color color) {
  return TurnedBox(center, size, 0.0f, color);
}

MeshBuilder& MeshBuilder::TurnedBox(Vec3 center, Vec3 size, float yaw, Color color) {
  const float t = glm::radians(yaw);
  // At yaw 90, c is 0 and s is 1, so a point on +Z goes to +X.
  const float c = std::cos(t), s = std::sin(t);
  const Vec3 h = size * 0.5f;
  // The game's yaw: (a, 0, b) turns into (a cos + b sin, 0, −a sin + b cos).
  auto at = [&](float x, float y, float z) {
    const float px = x * h.x, pz = z * h.z;
    return center + Vec3(px * c + pz * s, y * h.y, -px * s + pz * c);
  };
  Quad(at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), color);      // top
  Quad(at(-1, -1, 1), at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), color);  // bottom
  Quad(at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1), at(-1, -1, -1), color);  // left
  Quad(at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), at(1, -1, 1), color);      // right
  Quad(at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1), at(-1, -1, 1), color);      // front
  Quad(at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1), color);  // back
  return *this;
}

MeshBuilder& MeshBuilder::CylinderX(Vec3 center, float radius, float width, Color color,
                                    int sides) {
  const float hx = width * 0.5f;
  auto ring = [&](int i, float x) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    return center + Vec3(x, radius * std::cos(a), radius * std::sin(a));
  };
  std::vector<Vec3> outer, inner;
  for (int i = 0; i < sides; ++i) {
    Quad(ring(i + 1, -hx), ring(i + 1, hx), ring(i, hx), ring(i, -hx), color);
    outer.push_back(ring(i, hx));
    inner.push_back(ring(i, -hx));
  }
  // Each cap one face, its corners shared by its triangles.
  Fan(center + Vec3(hx, 0, 0), outer, false, color);
  Fan(center - Vec3(hx, 0, 0), inner, true, color);
  return *this;
}

MeshBuilder& MeshBuilder::Frustum(Vec3 base, float bottom_radius, float top_radius, float height,
                                  Color color, int sides) {
  auto ring = [&](int i, float r, float y) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    return base + Vec3(r * std::cos(a), y, r * std::sin(a));
  };
  const Vec3 top = base + Vec3(0, height, 0);
  std::vector<Vec3> bottom_rim, top_rim;
  for (int i = 0; i < sides; ++i) {
    const Vec3 b0 = ring(i, bottom_radius, 0), b1 = ring(i + 1, bottom_radius, 0);
    const Vec3 t0 = ring(i, top_radius, height), t1 = ring(i + 1, top_radius, height);
    if (top_radius > 0.0f) {
      Quad(b0, t0, t1, b1, color);
      top_rim.push_back(t0);
    } else {
      // On a cone t0 and t1 are the same point, so a Quad's normal would come from a zero cross
      // product; one triangle to the tip avoids that.
      Triangle(b0, top, b1, color);
    }
    bottom_rim.push_back(b0);
  }
  // A cone leaves top_rim empty, and Fan cannot take an empty rim.
  if (!top_rim.empty()) Fan(top, top_rim, true, color);
  Fan(base, bottom_rim, false, color);
  return *this;
}

MeshBuilder& MeshBuilder::Ground(Vec2 min_xz, Vec2 max_xz, float y, Color color) {
  Quad({min_xz.x, y, min_xz.y}, {min_xz.x, y, max_xz.y}, {max_xz.x, y, max_xz.y},
       {max_xz.x, y, min_xz.y}, color);
  return *this;
}

}  // namespace unpark
