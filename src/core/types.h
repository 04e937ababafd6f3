#pragma once

// The value types every part of the game shares. They are glm types, so the maths
// library's operators work on them directly.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace unpark {

using Vec2 = glm::vec2;
using Vec2Int = glm::ivec2;
using Vec3 = glm::vec3;
using Quaternion = glm::quat;

// Red, green, blue and alpha, each in 0..1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  friend bool operator==(const Color&, const Color&) = default;
};

namespace axis {
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kZero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kOne{1.0f, 1.0f, 1.0f};
}  // namespace axis

}  // namespace unpark
