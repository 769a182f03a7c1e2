#include "foundations/Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vt {

float Utils::MoveToTarget(float value, float valueTarget, float speed, float dt) {
    const float step = std::abs(speed) * dt;
    if (value < valueTarget)
        return std::min(value + step, valueTarget);
    if (value > valueTarget)
        return std::max(value - step, valueTarget);
    return value;  // equal, or not comparable
}

float Utils::GetXByInputPosition(const Transform& transform, Vector3 inputPosition) {
    const Camera* camera = Camera::main(transform.gameObject().engine());
    if (!camera)
        return 0;
    const Camera::Ray ray = camera->ScreenPointToRay(inputPosition);
    const Vector3 o = ray.origin;
    const Vector3 p = ray.origin + ray.direction;
    // A ray (all but) along the plane never meets it; dividing would send the rider to infinity.
    constexpr float kParallel = 1e-6f;
    if (std::abs(p.z - o.z) < kParallel)
        return o.x;
    const float t = (transform.position().z - o.z) / (p.z - o.z);
    return o.x + (p.x - o.x) * t;
}

// De Casteljau's construction, level by level: each level mixes neighbouring values of the level
// below as (1 - t) * left + t * right, exactly the sums of the recursive form, in quadratic
// rather than exponential time.
float Utils::Bezier(float t, std::span<const float> array, int i1, int i2) {
    const int n = i2 - i1 + 1;
    if (n < 1 || i1 < 0 || i2 >= static_cast<int>(array.size()))
        return 0;
    if (n == 1)
        return array[i1];
    std::vector<float> level(array.begin() + i1, array.begin() + i2 + 1);
    for (int size = n - 1; size >= 1; --size) {
        for (int j = 0; j < size; ++j)
            level[j] = (1 - t) * level[j] + t * level[j + 1];
    }
    return level[0];
}

float Utils::Bezier(float t, std::span<const float> array, int i1) {
    return Bezier(t, array, i1, static_cast<int>(array.size()) - 1);
}

float Utils::Bezier(float t, std::span<const float> array) {
    return Bezier(t, array, 0, static_cast<int>(array.size()) - 1);
}

Color Utils::HexToColor(std::string_view hex) {
    return ParseHtmlColor(hex).value_or(Color::White());
}

}  // namespace vt
