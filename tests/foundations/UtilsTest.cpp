/*
 * Runs the Utils helpers over inputs with known answers: stepping a number towards a target,
 * evaluating a Bezier curve, parsing a hex colour and turning a screen position into a world x.
 * Table rows become separate tests through gtest's value parameters, with plain tests beside them
 * for what does not fit a table. The last group alone needs an engine, because it projects through
 * a camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundations/Utils.h"
#include "platform/engine/Camera.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

struct MoveCase {
    float value, target, speed, dt, expected;
};

class MoveToTargetTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveToTargetTest, StepsTowardsTheTargetWithoutPassingIt) {
    const MoveCase c = GetParam();
    EXPECT_FLOAT_EQ(Utils::MoveToTarget(c.value, c.target, c.speed, c.dt), c.expected);
}

// One step is at most |speed| * dt, here 2 * 0.1 = 0.2 while time passes. From 0.95 only 0.05 is
// left, less than a step, so the result is the target itself.
INSTANTIATE_TEST_SUITE_P(Cases, MoveToTargetTest,
                         ::testing::Values(MoveCase{0, 1, 2, 0.1f, 0.2f},
                                           MoveCase{0, 1, -2, 0.1f, 0.2f},  // sign ignored
                                           MoveCase{0.95f, 1, 2, 0.1f, 1},  // never past
                                           MoveCase{1, 0, 2, 0.1f, 0.8f},
                                           MoveCase{0.05f, 0, 2, 0.1f, 0},
                                           MoveCase{0.5f, 0.5f, 2, 0.1f, 0.5f},
                                           MoveCase{0, 1, 2, 0, 0}));

TEST(MoveToTargetTest, AValueThatCannotBeComparedStaysAsItIs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Utils::MoveToTarget(nan, 1, 2, 0.1f)));
    EXPECT_EQ(Utils::MoveToTarget(0.5f, nan, 2, 0.1f), 0.5f);
}

struct BezierCase {
    const char* label;
    float t;
    std::vector<float> array;
    int i1, i2;  // kAll: the form without that index
    float expected;
};

// Lies above every index in the table. A value of -1 would not serve, since one row passes it as a
// real out-of-range index.
constexpr int kAll = 1000;

float BezierOf(const BezierCase& c) {
    if (c.i1 == kAll)
        return Utils::Bezier(c.t, c.array);
    if (c.i2 == kAll)
        return Utils::Bezier(c.t, c.array, c.i1);
    return Utils::Bezier(c.t, c.array, c.i1, c.i2);
}

class BezierTest : public ::testing::TestWithParam<BezierCase> {};

TEST_P(BezierTest, EvaluatesTheCurveOfTheRange) {
    EXPECT_FLOAT_EQ(BezierOf(GetParam()), GetParam().expected);
}

// Both range ends are inclusive: InnerRange blends 4 and 8 half way to 6. Cubic weighs each of its
// two middle values by 3 * 0.125, so it gives 0.375 + 0.375 = 0.75. A reversed range, an empty
// array or an index outside the array gives 0. The labels become test names, so they must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BezierTest,
    ::testing::Values(BezierCase{"Quadratic", 0.5f, {0, 1, 0}, kAll, kAll, 0.5f},
                      BezierCase{"OneValue", 0.3f, {2}, kAll, kAll, 2},
                      BezierCase{"Line", 0.25f, {4, 8}, kAll, kAll, 5},
                      BezierCase{"Cubic", 0.5f, {0, 1, 1, 0}, kAll, kAll, 0.75f},
                      BezierCase{"CubicAtStart", 0, {3, 1, 1, 7}, kAll, kAll, 3},
                      BezierCase{"CubicAtEnd", 1, {3, 1, 1, 7}, kAll, kAll, 7},
                      BezierCase{"FromAnIndex", 0.5f, {9, 0, 1, 0}, 1, kAll, 0.5f},
                      BezierCase{"InnerRange", 0.5f, {9, 4, 8, 9}, 1, 2, 6},
                      BezierCase{"RangeBackwards", 0.5f, {1, 2, 3}, 2, 1, 0},
                      BezierCase{"Empty", 0.5f, {}, kAll, kAll, 0},
                      BezierCase{"PastTheEnd", 0.5f, {1, 2}, 0, 5, 0},
                      BezierCase{"BeforeTheStart", 0.5f, {1, 2}, -1, 1, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BezierTest, AgreesWithTheRecursiveFormForALongCurve) {
    // The recursive definition, spelled out, on a curve of ten control values.
    std::vector<float> values{0.5f, 3, -2, 7, 1, 0, 4, -1, 2, 6};
    auto recursive = [&values](auto& self, float t, int i1, int i2) -> float {
        const int n = i2 - i1 + 1;
        // A curve over n values blends the curves over its first and its last n - 1 values, down
        // to straight lines between two; ten values end in 256 such lines.
        if (n >= 3)
            return (1 - t) * self(self, t, i1, i2 - 1) + t * self(self, t, i1 + 1, i2);
        if (n == 2)
            return (1 - t) * values[i1] + t * values[i2];
        return n == 1 ? values[i1] : 0;
    };
    // The comparison is exact, so a Bezier that does its float operations in another order can
    // fail here even if the formula is equivalent.
    for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f})
        EXPECT_EQ(Utils::Bezier(t, values), recursive(recursive, t, 0, 9)) << t;
}

struct HexCase {
    const char* text;
    Color expected;
};

class HexToColorTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToColorTest, ReadsTheColourOrGivesWhite) {
    const Color c = Utils::HexToColor(GetParam().text);
    EXPECT_FLOAT_EQ(c.r, GetParam().expected.r);
    EXPECT_FLOAT_EQ(c.g, GetParam().expected.g);
    EXPECT_FLOAT_EQ(c.b, GetParam().expected.b);
    EXPECT_FLOAT_EQ(c.a, GetParam().expected.a);
}

// Two hex digits make one channel: 50 is 80, so alpha is 80 / 255, about 0.31, while six digits
// leave alpha at 1. Text that cannot be read gives opaque white, so the red and green rows are the
// ones that tell a parsed colour from the fallback.
INSTANTIATE_TEST_SUITE_P(Texts, HexToColorTest,
                         ::testing::Values(HexCase{"#FFFFFF", {1, 1, 1, 1}},
                                           HexCase{"#FFFFFF50", {1, 1, 1, 80.0f / 255}},
                                           HexCase{"#FF000080", {1, 0, 0, 128.0f / 255}},
                                           HexCase{"#00ff00", {0, 1, 0, 1}},
                                           HexCase{"FFFFFF", {1, 1, 1, 1}},  // no '#': unread
                                           HexCase{"#12345", {1, 1, 1, 1}},
                                           HexCase{"#GGGGGG", {1, 1, 1, 1}},
                                           HexCase{"", {1, 1, 1, 1}}));

class GetXByInputPositionTest : public test::EngineFixture {
protected:
    GetXByInputPositionTest() {
        engine->screen().SetSize(540, 960);
        rider = &Create("Rider").transform();
    }

    Camera& MainCamera(const Vector3& position, const Vector3& euler) {
        GameObject& object = Create("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }

    Transform* rider = nullptr;
};

TEST_F(GetXByInputPositionTest, IsZeroWithoutAMainCamera) {
    EXPECT_EQ(Utils::GetXByInputPosition(*rider, {500, 100, 0}), 0);
}

// Goes there and back: a world point is projected to pixels, and the helper has to recover its x.
// The points lie 0.4 above the rider but share its z, which is what sets the plane.
TEST_F(GetXByInputPositionTest, IsTheWorldXUnderTheFingerOnTheRidersPlane) {
    Camera& camera = MainCamera({0.3f, 2, -3}, {15, 0, 0});
    rider->SetPosition({0, 0, 1.5f});
    for (float x : {-0.7f, 0.0f, 0.35f, 0.7f}) {
        const Vector3 screen = camera.WorldToScreenPoint({x, 0.4f, 1.5f});
        EXPECT_NEAR(Utils::GetXByInputPosition(*rider, screen), x, 1e-4f);
    }
    // The camera is pitched but not turned sideways, so its own x of 0.3 falls on the middle
    // column, 540 / 2.
    const Vector3 centre = camera.WorldToScreenPoint({0.3f, 0, 1.5f});
    EXPECT_NEAR(centre.x, 270, 1e-2f);
}

TEST_F(GetXByInputPositionTest, ARayAlongThePlaneGivesTheRaysOwnX) {
    MainCamera({1, 0, 0}, {0, 90, 0});  // looking along +x, parallel to every plane z = c
    // The centre pixel's ray follows the view axis, so its z direction is zero or almost zero, and
    // dividing by it would give an infinite or huge x.
    const float x = Utils::GetXByInputPosition(*rider, {270, 480, 0});
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_NEAR(x, 1.3f, 1e-4f);  // the near plane, 0.3 ahead
}

}  // namespace
}  // namespace vt
