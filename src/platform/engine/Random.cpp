#include "platform/engine/Random.h"

namespace vt {

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(mEngine);
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    // Drawn in double and clamped, so that max itself can come out, as the range promises.
    const double unit = static_cast<double>(mEngine() >> 11) * (1.0 / 9007199254740991.0);
    const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * unit;
    return static_cast<float>(value > max ? max : value);
}

}  // namespace vt
