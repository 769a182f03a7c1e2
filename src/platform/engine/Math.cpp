/*
 * Converts between angles in degrees, directions and quaternions, and blends numbers, vectors and
 * angles. The functions keep no state. EulerAngles reads its matrix entries according to the
 * multiplication order in Euler, so the two must change together.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>

namespace vt::math {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float Normalize360(float degrees) {
    float value = std::fmod(degrees, 360.0f);
    if (value < 0)
        value += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added; this brings it
    // back to 0.
    if (value >= 360.0f)
        value -= 360.0f;
    return value;
}

}  // namespace

Quaternion Euler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDegToRad, kRight);
    const Quaternion qy = glm::angleAxis(degrees.y * kDegToRad, kUp);
    const Quaternion qz = glm::angleAxis(degrees.z * kDegToRad, kForward);
    return qy * qx * qz;
}

Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}

Vector3 EulerAngles(const Quaternion& rotation) {
    // The matrix of Ry * Rx * Rz; m[col][row] in glm's layout.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    // Within about 0.26 degrees of straight up or down both atan2 arguments below shrink towards
    // 0, so y and z can't be told apart. Euler(90, 30, 10) therefore comes back as (90, 20, 0),
    // the same rotation.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the z turn folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Normalize360(x * kRadToDeg), Normalize360(y * kRadToDeg), Normalize360(z * kRadToDeg)};
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 repeats to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f)
        return Quaternion(1, 0, 0, 0);
    const Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward. World forward then stands in for
    // up, and if the direction lies along z as well, world right is used directly.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(kForward, f);
    if (glm::length(r) < 1e-6f)
        r = kRight;
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace vt::math
