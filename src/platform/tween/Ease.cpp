#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace vt {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
// The overshoot of the back eases: about 10 % past the end.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float InOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
    }
    const float u = 2 * t - 2;
    return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

float Curve(Ease ease, float t) {
    const float u = 1 - t;  // time left
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return (1 - std::cos(t * std::numbers::pi_v<float>)) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::Unset:
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack:
            return 1 - u * u * ((kBack + 1) * u - kBack);
        case Ease::InOutBack:
            return InOutBack(t);
    }
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact whatever the curve's rounding, so a finished tween sits exactly on its
    // end value. NaN counts as the start.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    return Curve(ease, t);
}

}  // namespace vt
