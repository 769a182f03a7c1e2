#include <gtest/gtest.h>

#include "app/ui/FitRow.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

struct FitCase {
    int icons;
    float maxWidth;
    float scale;
};

// The row's width is the spacing between the icons and one icon's width: 110 a step, 96 the
// last. It keeps its size up to the room it has, and at one unit more shrinks just enough.
class FitRowScaleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRowScaleTest, ShrinksOnlyPastTheRoomItHas) {
    FitRow row;
    row.MaxWidth = GetParam().maxWidth;
    EXPECT_FLOAT_EQ(row.ScaleFor(GetParam().icons), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Rows, FitRowScaleTest,
                         ::testing::Values(FitCase{0, 340, 1}, FitCase{1, 96, 1},
                                           FitCase{1, 95, 95.0f / 96}, FitCase{3, 316, 1},
                                           FitCase{3, 317, 1}, FitCase{3, 315, 315.0f / 316},
                                           FitCase{4, 340, 340.0f / 426},
                                           FitCase{10, 340, 340.0f / 1086}));

using FitRowTest = EngineFixture;

// The HUD adds a pip per life under the row: the row scales to what it holds, every frame.
TEST_F(FitRowTest, ScalesTheRowToTheIconsUnderIt) {
    GameObject& lives = Create("Lives");
    FitRow& row = lives.AddComponent<FitRow>();
    row.MaxWidth = 316;
    for (int i = 0; i < 3; ++i)
        Create("Life", &lives.transform());
    Frames(1);
    EXPECT_FLOAT_EQ(lives.transform().localScale().x, 1);
    Create("Life", &lives.transform());
    Frames(1);
    EXPECT_FLOAT_EQ(lives.transform().localScale().x, 316.0f / 426);
    EXPECT_FLOAT_EQ(lives.transform().localScale().y, 316.0f / 426);
    EXPECT_FLOAT_EQ(lives.transform().localScale().z, 1);
}

}  // namespace
}  // namespace vt::test
