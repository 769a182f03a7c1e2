#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

// World frame: x to the right, y up, z forward. Angles in the game's interfaces are degrees.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {

// Rotation from Euler angles in degrees, applied about z, then x, then y (the engine's order).
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& rotation);

float Clamp01(float value);
float Lerp(float a, float b, float t);       // t clamped to 0..1
float LerpAngle(float a, float b, float t);  // degrees, the shorter way round; t clamped
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to 0..1
float DeltaAngle(float current, float target);              // degrees in (-180, 180]
float Repeat(float t, float length);
// Rotation whose forward (+z) looks along forward, with up as close to the given up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};

}  // namespace math
}  // namespace vt
