/*
 * Checks how the canvas scales to the screen and how RectTransform turns anchors, pivot, position
 * and size into a rectangle in screen pixels. Layout values are given in canvas units, which the
 * scale factor converts into pixels, with the origin at the bottom left and y pointing up. The
 * parameterised tests vary the screen size; the others stay on the fixture's screen of 1080 x
 * 1920, where one unit is one pixel. They cover nesting, scale, rotation and the link between
 * local position and anchored position.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"

namespace vt {
namespace {

using test::UiFixture;

class LayoutTest : public test::UiFixture {};

// Allows a thousandth of a pixel per component, because scaling and rotation leave small rounding
// errors that an exact comparison would reject.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The canvas is the screen size divided by the scale, so it matches the reference on the tighter
// axis and can be larger on the other.
struct ScaleCase {
    int width, height;
    float scale;
    Vector2 canvas;
};

class CanvasScaleTest : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The whole reference layout fits: the tighter of the two axes sets the scale.
TEST_P(CanvasScaleTest, ScalesByTheTighterAxis) {
    const ScaleCase& c = GetParam();
    // No frame runs between the new size and the checks, so scale and canvas must follow the
    // screen at once.
    engine->screen().SetSize(c.width, c.height);
    EXPECT_NEAR(ui().scaleFactor(), c.scale, 1e-5f);
    // A wider tolerance than for the scale, since 3413.33 is itself rounded to two decimals.
    EXPECT_NEAR(ui().canvasSize().x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(ui().canvasSize().y, c.canvas.y, 1e-2f);
}

// For 1920 x 1080 the axes give 1920 / 1080 = 1.78 and 1080 / 1920 = 0.5625. The smaller one wins,
// and the canvas becomes 1920 / 0.5625 = 3413.33 wide and 1080 / 0.5625 = 1920 high.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{1080, 1920, 1.0f, {1080, 1920}},
                                           ScaleCase{540, 960, 0.5f, {1080, 1920}},
                                           ScaleCase{1080, 2400, 1.0f, {1080, 2400}},  // taller
                                           ScaleCase{1920, 1080, 0.5625f, {3413.33f, 1920}},
                                           ScaleCase{1440, 1920, 1.0f, {1440, 1920}}));

// Position and size are in canvas units, the expected rectangle in pixels. sizeDelta is added to
// the span between the anchors: with equal anchors it is the size itself, while on a stretched
// axis a negative number makes the element narrower than its parent.
struct AnchorCase {
    std::string name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    int width, height;
    Rect expected;  // screen pixels
};

class AnchoredLayoutTest : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

// In "CornerHalf" the scale is 0.5. The pivot lies 40 units, or 20 pixels, in from the corner at
// 540, 960, which is 520, 940; the size is 100 x 50 pixels, and with the pivot at the top right
// the origin falls on 420, 890. In "BottomBarWide" the width is (3413.33 - 100) * 0.5625 =
// 1863.75.
TEST_P(AnchoredLayoutTest, PlacesTheElementOnTheScreen) {
    const AnchorCase& c = GetParam();
    engine->screen().SetSize(c.width, c.height);
    // Has no parent rectangle, so the anchors refer to the whole canvas.
    auto& rect = Create("Element").AddComponent<RectTransform>();
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.position);
    rect.SetSizeDelta(c.sizeDelta);
    ExpectRect(rect.screenRect(), c.expected);
}

// A button pinned 40 units in from the top-right corner, and a bar stretched across the bottom,
// on the reference screen, on a half-size screen, and on a taller phone.
INSTANTIATE_TEST_SUITE_P(TwoScreens, AnchoredLayoutTest,
                         ::testing::Values(AnchorCase{"CornerReference",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-40, -40},
                                                      {200, 100},
                                                      1080,
                                                      1920,
                                                      {840, 1780, 200, 100}},
                                           AnchorCase{"CornerHalf",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-40, -40},
                                                      {200, 100},
                                                      540,
                                                      960,
                                                      {420, 890, 100, 50}},
                                           AnchorCase{"CornerTall",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-40, -40},
                                                      {200, 100},
                                                      1080,
                                                      2400,
                                                      {840, 2260, 200, 100}},
                                           AnchorCase{"BottomBarReference",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 20},
                                                      {-100, 150},
                                                      1080,
                                                      1920,
                                                      {50, 20, 980, 150}},
                                           AnchorCase{"BottomBarWide",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 20},
                                                      {-100, 150},
                                                      1920,
                                                      1080,
                                                      {28.125f, 11.25f, 1863.75f, 84.375f}},
                                           AnchorCase{"CentreTall",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 100},
                                                      {300, 300},
                                                      1080,
                                                      2400,
                                                      {390, 1150, 300, 300}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(LayoutTest, ChildIsLaidOutInsideItsParent) {
    GameObject& panel = Element("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 400});
    GameObject& child = Create("Child", &panel.transform());
    auto& rect = child.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 0.5f});  // the lower half, inset by 10 on each side
    // The offsets run from the anchored corners, lower left first; the upper right pair is
    // negative to move inwards.
    rect.SetOffsets({10, 10}, {-10, -10});
    // The panel covers 240..840 x 760..1160, so its lower half is 240..840 x 760..960. Taking 10
    // from each side leaves 250, 770 and a size of 580 x 180.
    ExpectRect(rect.screenRect(), {250, 770, 580, 180});
}

TEST_F(LayoutTest, ObjectsWithoutARectanglePassTheirParentsLayoutThrough) {
    GameObject& panel = Element("Panel", nullptr, {0, 0}, {300, 300}, {200, 200});
    // Gets no RectTransform, so the child has to find the panel by looking past its direct parent.
    GameObject& group = Create("Group", &panel.transform());
    GameObject& child = Element("Child", &group.transform(), {1, 1}, {0, 0}, {20, 20});
    EXPECT_EQ(child.GetComponent<RectTransform>()->parentRect(),
              panel.GetComponent<RectTransform>());
    // The panel is centred on 300, 300 and reaches to 400, 400. The child is centred on that
    // corner, so it starts 10 lower on both axes.
    ExpectRect(child.GetComponent<RectTransform>()->screenRect(), {390, 390, 20, 20});
}

TEST_F(LayoutTest, LocalScaleAndRotationTurnAboutThePivot) {
    GameObject& element = Element("Element", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    element.transform().SetLocalScale({0.5f, 0.5f, 1});
    // The element covers 440..640 x 910..1010 before scaling. Halving it about its centre at 540,
    // 960 keeps that centre in place and moves the origin to 490, 935.
    ExpectRect(element.GetComponent<RectTransform>()->screenRect(), {490, 935, 100, 50});
    // The scale goes back to 1 first, so that the next rectangle shows the rotation alone.
    element.transform().SetLocalScale({1, 1, 1});
    element.transform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn swaps width and height around the same centre: 100 x 200 from 490, 860. The
    // first point below lies inside this area but above the old one, the second inside the old
    // area but to the right of this one.
    ExpectRect(element.GetComponent<RectTransform>()->screenRect(), {490, 860, 100, 200});
    // A turned element is hit where it lies now, not where it lay before the turn.
    EXPECT_TRUE(element.GetComponent<RectTransform>()->ContainsScreenPoint({540, 1040}));
    EXPECT_FALSE(element.GetComponent<RectTransform>()->ContainsScreenPoint({620, 960}));
}

// Writing the transform's local position must reach the anchored position, as both describe the
// same offset. With centred anchors the centre moves to 540 + 110 = 650 and 960 - 50 = 910; half
// of the size of 100 taken off each gives 600, 860.
TEST_F(LayoutTest, LocalPositionIsTheAnchoredPosition) {
    GameObject& element = Element("Element", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    element.transform().SetLocalPosition({110, -50, 0});
    EXPECT_EQ(element.GetComponent<RectTransform>()->anchoredPosition(), Vector2(110, -50));
    ExpectRect(element.GetComponent<RectTransform>()->screenRect(), {600, 860, 100, 100});
}

}  // namespace
}  // namespace vt
