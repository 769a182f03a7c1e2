/*
 * Checks that a ProgressBar keeps its value within its range and sizes its fill to match. Values
 * pass through setters that clamp, and fraction() gives the position between minimum and maximum
 * as 0 to 1. Changing either limit clamps the stored value again, so the order of the setter calls
 * can affect the result. The fill tests read the resulting rectangle in screen pixels for each
 * direction.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "UiFixture.h"
#include "platform/ui/ProgressBar.h"

namespace vt {
namespace {

class ProgressBarTest : public test::UiFixture {};

struct ClampCase {
    std::string name;
    float min, max, value;
    float expectedValue, expectedFraction;
};

// UiFixture already brings in ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ProgressBarClampTest : public test::UiFixture,
                             public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ProgressBarClampTest, KeepsTheValueInItsRange) {
    const ClampCase& c = GetParam();
    auto& bar = Element("Bar").AddComponent<ProgressBar>();
    // The maximum is raised first, so that a minimum such as 10 does not land above the old
    // maximum and drag it along.
    bar.SetMaxValue(c.max);
    bar.SetMinValue(c.min);
    bar.SetValue(c.value);
    EXPECT_FLOAT_EQ(bar.value(), c.expectedValue);
    EXPECT_FLOAT_EQ(bar.fraction(), c.expectedFraction);
}

// Infinities clamp to the nearer limit, while NaN has no nearer limit and is expected to become
// the minimum. EXPECT_FLOAT_EQ never accepts NaN, so one that slipped through would fail the test.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The fraction is (value - min) / (max - min): 12.5 in 10..20 gives 2.5 / 10 = 0.25. With both
// limits at 5 that would divide by zero, and 0 is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Values, ProgressBarClampTest,
    ::testing::Values(ClampCase{"Inside", 0, 1, 0.73f, 0.73f, 0.73f},
                      ClampCase{"AtMin", 0, 1, 0, 0, 0}, ClampCase{"AtMax", 0, 1, 1, 1, 1},
                      ClampCase{"Below", 0, 1, -0.5f, 0, 0}, ClampCase{"Above", 0, 1, 1.5f, 1, 1},
                      ClampCase{"Infinite", 0, 1, kInf, 1, 1},
                      ClampCase{"MinusInfinite", 0, 1, -kInf, 0, 0},
                      ClampCase{"NotANumber", 0, 1, kNaN, 0, 0},
                      ClampCase{"OtherRange", 10, 20, 25, 20, 1},
                      ClampCase{"OtherRangeInside", 10, 20, 12.5f, 12.5f, 0.25f},
                      ClampCase{"EmptyRange", 5, 5, 7, 5, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProgressBarTest, ShrinkingTheRangeClampsTheValueAgain) {
    auto& bar = Element("Bar").AddComponent<ProgressBar>();
    bar.SetMaxValue(100);
    bar.SetValue(80);
    // The value of 80 no longer fits into 0..50 and is cut to 50 without a new SetValue.
    bar.SetMaxValue(50);
    EXPECT_FLOAT_EQ(bar.value(), 50);
    // A minimum above the maximum takes the maximum with it rather than leaving no range.
    bar.SetMinValue(60);
    EXPECT_FLOAT_EQ(bar.maxValue(), 60);
    EXPECT_FLOAT_EQ(bar.value(), 60);
}

TEST_F(ProgressBarTest, FractionSetsTheValueAlongTheRange) {
    auto& bar = Element("Bar").AddComponent<ProgressBar>();
    bar.SetMaxValue(3);
    bar.SetFraction(0.5f);
    EXPECT_FLOAT_EQ(bar.value(), 1.5f);
    // A fraction above 1 is clamped as well: 2 would mean a value of 6 but gives the maximum of 3.
    bar.SetFraction(2);
    EXPECT_FLOAT_EQ(bar.value(), 3);
}

struct FillCase {
    FillDirection direction;
    Rect expected;  // of the fill at 25 %, screen pixels, bar at 340..740 x 910..1010
};

class ProgressBarFillTest : public test::UiFixture,
                            public ::testing::WithParamInterface<FillCase> {};

TEST_P(ProgressBarFillTest, FillCoversTheFilledPart) {
    GameObject& barObject = Element("Bar", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 100});
    GameObject& fillObject = Element("Fill", &barObject.transform());
    auto& bar = barObject.AddComponent<ProgressBar>();
    bar.SetFillRect(fillObject.GetComponent<RectTransform>());
    bar.SetDirection(GetParam().direction);
    // The limits are left at their defaults, 0 and 1, so this value is also the fraction.
    bar.SetValue(0.25f);
    const Rect fill = fillObject.GetComponent<RectTransform>()->screenRect();
    const Rect& expected = GetParam().expected;
    EXPECT_NEAR(fill.x, expected.x, 1e-3f);
    EXPECT_NEAR(fill.y, expected.y, 1e-3f);
    EXPECT_NEAR(fill.width, expected.width, 1e-3f);
    EXPECT_NEAR(fill.height, expected.height, 1e-3f);
}

// A quarter of the 400 x 100 bar is 100 pixels wide or 25 high. Directions that start at the right
// or top edge shift the origin: 740 - 100 = 640 and 1010 - 25 = 985. Screen y grows upwards, so
// the top part has the larger y.
INSTANTIATE_TEST_SUITE_P(
    Directions, ProgressBarFillTest,
    ::testing::Values(FillCase{FillDirection::LeftToRight, {340, 910, 100, 100}},
                      FillCase{FillDirection::RightToLeft, {640, 910, 100, 100}},
                      FillCase{FillDirection::BottomToTop, {340, 910, 400, 25}},
                      FillCase{FillDirection::TopToBottom, {340, 985, 400, 25}}));

}  // namespace
}  // namespace vt
