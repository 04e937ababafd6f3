#pragma once

// Euler angles in the game's world frame.
//
// The frame is left-handed: +X right, +Y up, +Z toward the top row of the lot. A yaw of
// θ turns (a, 0, b) into (a·cos θ + b·sin θ, 0, −a·sin θ + b·cos θ): yaw 0 faces +Z and
// yaw 90 faces +X. Euler angles (x, y, z) in degrees are applied z first, then x, then y.
//
// Quarter turns are exact both ways: building a rotation from multiples of 90 degrees
// and reading it back gives the same whole numbers, and rotating a vector by such a
// rotation gives exact components. Several rules of the game compare yaws exactly.

#include "core/types.h"

namespace unpark {

// The rotation for Euler angles in degrees, applied Z, then X, then Y.
Quaternion QuaternionFromEuler(Vec3 euler_degrees);

// Euler angles in degrees of a rotation; each component lies in [0, 360).
Vec3 EulerFromQuaternion(Quaternion rotation);

// The rotation of a pure yaw in degrees.
Quaternion YawRotation(float degrees);

// Rotates v by q. Matrix entries within a hair of 0 or ±1 are made exact, so quarter
// turns move grid positions without rounding noise.
Vec3 Rotate(Quaternion q, Vec3 v);

// The rotation matrix of q with the same exactness as Rotate.
glm::mat3 ExactRotationMatrix(Quaternion q);

// An angle in degrees brought into [0, 360), with -0 and values a hair below 360 read as 0.
float NormalizeDegrees(float degrees);

}  // namespace unpark
