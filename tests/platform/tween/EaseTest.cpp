/*
 * Checks the easing curves through the single function Evaluate. One set of tests runs for each
 * listed ease and covers what they share: exact ends, clamping and no jumps. The others compare
 * chosen points with values worked out by hand and pin down what Unset means.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/tween/Ease.h"

namespace vt {
namespace {

// Written by hand, so a new ease gets the shared tests only once it is added here.
constexpr Ease kAllEases[] = {
    Ease::Unset,      Ease::Linear,  Ease::InSine,    Ease::OutSine,   Ease::InOutSine,
    Ease::InQuad,     Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InBack,  Ease::OutBack,   Ease::InOutBack,
};

class EveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEase, EndsExactlyOnZeroAndOneAndClampsOutside) {
    const Ease ease = GetParam();
    EXPECT_EQ(Evaluate(ease, 0), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 3), 1.0f);
    // Every ordered comparison with NaN is false, so a clamp has to be written with care to turn
    // it into 0.
    EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_P(EveryEase, HasNoJumps) {
    // Small steps of time give small steps of value, also across the middle of the in-out eases.
    const Ease ease = GetParam();
    float previous = Evaluate(ease, 0);
    // Time moves by 0.001 and the value may move by less than 0.01, which allows a slope of up to
    // about 10. InOutCubic, with slope 3 in the middle, moves about 0.003 there.
    for (int i = 1; i <= 1000; ++i) {
        const float value = Evaluate(ease, static_cast<float>(i) / 1000);
        EXPECT_LT(std::abs(value - previous), 0.01f) << "at step " << i;
        previous = value;
    }
}

INSTANTIATE_TEST_SUITE_P(Eases, EveryEase, ::testing::ValuesIn(kAllEases));

struct Sample {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, CurvesHaveTheirKnownValues) {
    // An in-out ease squeezes the in curve into its first half: InQuad gives 0.25 at 0.5, so
    // InOutQuad gives 0.125 at 0.25, and 1 - 0.125 = 0.875 at 0.75. InOutBack doesn't follow this;
    // it dips further than half of InBack.
    const Sample samples[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        // The back eases dip under the start and swing past the end by a little.
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
    };
    for (const Sample& sample : samples) {
        EXPECT_NEAR(Evaluate(sample.ease, sample.t), sample.expected, 1e-5)
            << "ease " << static_cast<int>(sample.ease) << " at " << sample.t;
    }
}

TEST(EaseTest, UnsetIsTheDefaultOutQuad) {
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        EXPECT_EQ(Evaluate(Ease::Unset, t), Evaluate(Ease::OutQuad, t)) << t;
    }
}

}  // namespace
}  // namespace vt
