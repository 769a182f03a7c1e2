#include "platform/engine/Random.h"

namespace vt {
namespace {

// The full 128-bit product of two 64-bit numbers, as its high and low halves.
struct Product {
    uint64_t high, low;
};
Product Multiply(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

}  // namespace

// Lemire's nearly divisionless method (the one GCC's standard library uses for this generator),
// written out so that a seed draws the same numbers with every standard library: the web's
// libc++ has a distribution of its own, and a run of a seed must play the same there.
int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    Product product = Multiply(mEngine(), range);
    if (product.low < range) {
        const uint64_t threshold = (0 - range) % range;
        while (product.low < threshold)
            product = Multiply(mEngine(), range);
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product.high));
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
