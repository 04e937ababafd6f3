#include "core/euler.h"

#include <cmath>

namespace unpark {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// Floats carry about seven digits: a value this close to a whole degree is that degree.
constexpr float kWholeDegreeTolerance = 1e-3f;
constexpr float kExactEntryTolerance = 1e-6f;

// sin and cos of half an angle, exact where the angle is a multiple of 90 degrees.
void HalfSinCos(float degrees, float& s, float& c) {
  const double half = std::fmod(static_cast<double>(degrees), 720.0) / 2.0;
  const double eighths = half / 45.0;
  if (std::abs(eighths - std::round(eighths)) < 1e-9) {
    constexpr float kRoot = 0.70710678118654752f;
    static constexpr float kSin[8] = {0, kRoot, 1, kRoot, 0, -kRoot, -1, -kRoot};
    static constexpr float kCos[8] = {1, kRoot, 0, -kRoot, -1, -kRoot, 0, kRoot};
    const int index = ((static_cast<int>(std::lround(eighths)) % 8) + 8) % 8;
    s = kSin[index];
    c = kCos[index];
    return;
  }
  s = static_cast<float>(std::sin(half * kDegToRad));
  c = static_cast<float>(std::cos(half * kDegToRad));
}

Quaternion AxisRotation(float degrees, Vec3 unit_axis) {
  float s = 0.0f;
  float c = 1.0f;
  HalfSinCos(degrees, s, c);
  return Quaternion(c, unit_axis.x * s, unit_axis.y * s, unit_axis.z * s);
}

// Rotation entries lie in [-1, 1], so the only whole numbers near them are 0 and ±1.
float SnapEntry(float value) {
  const float magnitude = std::abs(value);
  if (magnitude < kExactEntryTolerance) return 0.0f;
  if (std::abs(magnitude - 1.0f) < kExactEntryTolerance) return std::copysign(1.0f, value);
  return value;
}

glm::mat3 ExactMatrix(Quaternion q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) m[column][row] = SnapEntry(m[column][row]);
  }
  return m;
}

}  // namespace

float NormalizeDegrees(float degrees) {
  float result = std::fmod(degrees, 360.0f);
  if (result < 0.0f) result += 360.0f;
  const float whole = std::round(result);
  if (std::abs(result - whole) < kWholeDegreeTolerance) result = whole;
  if (result >= 360.0f || result == 0.0f) result = 0.0f;  // also turns -0 into 0
  return result;
}

Quaternion QuaternionFromEuler(Vec3 euler) {
  return AxisRotation(euler.y, axis::kUp) * AxisRotation(euler.x, axis::kRight) *
         AxisRotation(euler.z, Vec3(0.0f, 0.0f, 1.0f));
}

Quaternion YawRotation(float degrees) {
  return AxisRotation(degrees, axis::kUp);
}

Vec3 EulerFromQuaternion(Quaternion rotation) {
  // For M = Ry·Rx·Rz: M[1][2] = −sin x, M[0][2]/M[2][2] = tan y, M[1][0]/M[1][1] = tan z
  // (row, column). glm stores columns, so m[c][r] is row r, column c.
  const glm::mat3 m = ExactMatrix(rotation);
  const float sin_x = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sin_x);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sin_x) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: only y + z is defined, so z is taken as 0.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {NormalizeDegrees(x * kRadToDeg), NormalizeDegrees(y * kRadToDeg),
          NormalizeDegrees(z * kRadToDeg)};
}

Vec3 Rotate(Quaternion q, Vec3 v) {
  return ExactMatrix(q) * v;
}

glm::mat3 ExactRotationMatrix(Quaternion q) {
  return ExactMatrix(q);
}

}  // namespace unpark
