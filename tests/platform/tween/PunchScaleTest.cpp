/*
 * Checks that a punch swings a transform's scale around its resting value and leaves it exactly
 * there. The parameterised test records the offset from rest on each update and then looks at the
 * highest and lowest swing. The remaining tests cover the number of crossings, a punch interrupted
 * by another, punches that end within one step, and a scale changed during the delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/tween/TweenFixture.h"

namespace vt {
namespace {

using test::TweenFixture;

class PunchScaleTest : public TweenFixture {
protected:
    Transform& Text(Vector3 rest = {1, 1, 1}) {
        Transform& text = Create("TextCombo").transform();
        text.SetLocalScale(rest);
        return text;
    }
};

struct PunchCase {
    float duration;
    int vibrato;
    float elasticity;
    Ease ease;
    Vector3 rest;
    bool swingsBack;  // past the rest
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PunchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PunchCase& c, std::ostream* out) {
    *out << c.duration << " s, vibrato " << c.vibrato << ", elasticity " << c.elasticity;
}

class Punch : public PunchScaleTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punch, SwingsAroundTheRestAndEndsExactlyOnIt) {
    const PunchCase& c = GetParam();
    Transform& text = Text(c.rest);
    const Vector3 punch{0.5f, 0.5f, 0.5f};
    std::vector<float> offsets;  // of x from the rest, every frame
    tweens()
        .PunchScale(text, punch, c.duration, c.vibrato, c.elasticity)
        .SetEase(c.ease)
        .OnUpdate([&] { offsets.push_back(text.localScale().x - c.rest.x); });
    // The extra 0.1 s makes sure the last frame of the punch has run before the scale is compared
    // exactly.
    Seconds(c.duration + 0.1);
    ASSERT_FALSE(offsets.empty());
    EXPECT_EQ(text.localScale(), c.rest) << "back exactly at the resting scale";

    const float highest = *std::max_element(offsets.begin(), offsets.end());
    const float lowest = *std::min_element(offsets.begin(), offsets.end());
    EXPECT_GT(highest, 0.3f) << "the first swing goes out by about the punch";
    EXPECT_LE(highest, punch.x + 1e-5f);
    // Elasticity sets how far the scale may pass the rest on the way back: with a punch of 0.5,
    // elasticity 1 allows -0.5 and 0.5 allows -0.25. With elasticity 0 or vibrato 0 it must not
    // pass at all.
    if (!c.swingsBack) {
        EXPECT_GE(lowest, -1e-6f) << "no swing back past the rest";
    } else {
        EXPECT_LT(lowest, -0.05f) << "swings back past the rest";
        EXPECT_GE(lowest, -punch.x * c.elasticity - 1e-5f);
    }
}

// The combo punch (0.3 s, vibrato 10, no elasticity), an odd resting scale, a long elastic
// shake, and the fewest swings (vibrato 0: out and straight back).
INSTANTIATE_TEST_SUITE_P(Tweens, Punch,
                         ::testing::Values(PunchCase{0.3f, 10, 0, Ease::OutSine, {1, 1, 1}, false},
                                           PunchCase{0.3f, 10, 0, Ease::Unset, {2, 0.5f, 1}, false},
                                           PunchCase{1, 10, 1, Ease::Linear, {1, 1, 1}, true},
                                           PunchCase{1, 10, 0.5f, Ease::OutSine, {1, 1, 1}, true},
                                           PunchCase{0.5f, 0, 1, Ease::Linear, {1, 1, 1}, false}));

TEST_F(PunchScaleTest, ManySwingsCrossTheRestBackAndForth) {
    Transform& text = Text();
    int crossings = 0;
    float previous = 0;
    tweens().PunchScale(text, {1, 1, 1}, 2, 10, 1).SetEase(Ease::Linear).OnUpdate([&] {
        const float offset = text.localScale().x - 1;
        // A crossing is a change of sign between offsets. Zeros are not stored as previous, so
        // 0.2, 0, -0.1 still counts once, and the starting 0 keeps the first offset from counting.
        if (offset * previous < 0)
            ++crossings;
        if (offset != 0)
            previous = offset;
    });
    Seconds(2.1);
    EXPECT_GE(crossings, 10);
    EXPECT_EQ(text.localScale(), Vector3(1, 1, 1));
}

TEST_F(PunchScaleTest, SecondComboCompletesTheFirstPunchAndStartsFromRest) {
    Transform& text = Text();
    auto combo = [&] {
        // Completing the running punch puts the scale back to rest before the next one reads it.
        // Otherwise a punch begun 0.1 s into the last would take a swung scale as its rest and end
        // there.
        tweens().Kill(&text, true);
        EXPECT_EQ(text.localScale(), Vector3(1, 1, 1)) << "the text returns to its resting scale";
        tweens().PunchScale(text, {0.5f, 0.5f, 0.5f}, 0.3f, 10, 0).SetEase(Ease::OutSine);
    };
    combo();
    Seconds(0.1);
    EXPECT_NE(text.localScale(), Vector3(1, 1, 1));
    combo();
    Seconds(0.4);
    EXPECT_EQ(text.localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(PunchScaleTest, ZeroLengthAndLongFramePunchesEndAtRest) {
    Transform& a = Text({1.5f, 1.5f, 1.5f});
    Transform& b = Text({0.7f, 0.7f, 0.7f});
    tweens().PunchScale(a, {1, 1, 1}, 0);
    tweens().PunchScale(b, {1, 1, 1}, 0.3f);
    // A single step of 5 s goes far past the 0.3 s punch, and the other has no length at all, so
    // neither gets a frame in the middle of its swing.
    tweens().Advance(5, 5);
    EXPECT_EQ(a.localScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(b.localScale(), Vector3(0.7f, 0.7f, 0.7f));
}

TEST_F(PunchScaleTest, PunchFollowsTheScaleItFindsWhenItStarts) {
    Transform& text = Text();
    tweens().PunchScale(text, {0.5f, 0.5f, 0.5f}, 0.3f).SetDelay(0.1f);
    // Changed during the 0.1 s delay. The punch must read its rest when the delay is over; had it
    // read it on creation, the text would end at 1 instead of 3.
    text.SetLocalScale({3, 3, 3});
    Seconds(0.5);
    EXPECT_EQ(text.localScale(), Vector3(3, 3, 3));
}

}  // namespace
}  // namespace vt
