#include <gtest/gtest.h>

#include <cmath>
#include <ios>

#include "platform/engine/Math.h"

namespace vt {
namespace {

// A run scores the same on every processor only if the same sums round the same way. Here the
// step (b - a) * t is 2^-24 * (1 + 2^-24) exactly, which rounds to 2^-24 as a float; 1 + 2^-24 is
// then halfway between two floats and rounds to even, 1. A multiply-add fused into one rounding
// (what GCC makes of a + (b - a) * t on ARM64 unless told not to) sees the extra 2^-48 and rounds
// up instead.
TEST(MathTest, LerpRoundsTheStepBeforeAddingItOnEveryProcessor) {
    const float a = 1.0f;
    const float b = 2.0f + std::ldexp(1.0f, -8);  // b - a = 1 + 2^-8
    const float t = std::ldexp(1.0f - std::ldexp(1.0f, -8) + std::ldexp(1.0f, -16), -24);
    const float alone = math::Lerp(a, b, t);
    const float inVector = math::Lerp(Vector3(a, a, a), Vector3(b, b, b), t).x;
    EXPECT_EQ(alone, 1.0f) << std::hexfloat << alone;
    EXPECT_EQ(inVector, 1.0f) << std::hexfloat << inVector;
}

}  // namespace
}  // namespace vt
