#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/FitText.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class FitTextTest : public EngineFixture {
protected:
    void SetUp() override {
        font = Font::Load((AssetsDir() / Font::kUiFontFile).string());
        ASSERT_NE(font, nullptr);
    }
    std::shared_ptr<Font> font;
};

struct FitCase {
    const char* label;
    const char* text;
    Vector2 box;
    float maxSize;
    int maxLines;
    int lines;  // lines it ends in
    bool shrinks;
};

class FitTextCaseTest : public FitTextTest, public ::testing::WithParamInterface<FitCase> {};

// The size found is the largest that fits: the text fits at it, and half a unit more (the
// search's step) would not, unless it keeps its full size.
TEST_P(FitTextCaseTest, FindsTheLargestSizeThatFits) {
    const FitCase& c = GetParam();
    const float size =
        FitText::SizeFor(*font, c.text, c.box, c.maxSize, FitText::kLeastSize, c.maxLines);
    EXPECT_TRUE(FitText::Fits(*font, c.text, c.box, size, c.maxLines));
    EXPECT_EQ(size < c.maxSize, c.shrinks) << size;
    if (c.shrinks) {
        EXPECT_FALSE(FitText::Fits(*font, c.text, c.box, size + 0.6f, c.maxLines)) << size;
    }
    EXPECT_EQ(static_cast<int>(font->Lines(c.text, size, c.box.x).size()), c.lines);
    for (std::string_view line : font->Lines(c.text, size, c.box.x))
        EXPECT_LE(font->Width(line, size), c.box.x + 0.5f) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FitTextCaseTest,
    ::testing::Values(
        FitCase{"AShortWordKeepsItsSize", "GREAT", {800, 130}, 92, 1, 1, false},
        // The combo on a 540-wide phone: the popup's box is the screen's width less the margins.
        FitCase{"TheLongestComboWordShrinksOnOneLine",
                "INCREDIBLE +2147483641",
                {960, 130},
                92,
                1,
                1,
                true},
        FitCase{"ABadgeTextShrinksIntoItsBadge", "Your songs", {150, 46}, 30, 1, 1, true},
        // A text that may take lines wraps before it shrinks, and shrinks once its lines or its
        // box's height are used up.
        FitCase{"AReasonWrapsInATallBox",
                "can't be played: the file has no notes to ride on",
                {600, 160},
                34,
                3,
                2,
                false},
        FitCase{"AReasonShrinksOnceItsLinesAreUsedUp",
                "can't be played: the file has no notes to ride on, not one in any of its tracks",
                {640, 200},
                34,
                2,
                2,
                true},
        FitCase{"AReasonShrinksToTheLinesItsBoxHolds",
                "can't be played: the file has no notes to ride on",
                {760, 45},
                34,
                3,
                1,
                true},
        // Its own line feeds are lines it may take.
        FitCase{"ATextWrittenInTwoLinesKeepsThem",
                "Give up this run?\nYour score so far still counts.",
                {840, 120},
                38,
                1,
                2,
                false},
        FitCase{
            "AWordWiderThanItsOneLineShrinks", "SUPERCALIFRAGILISTIC", {300, 160}, 60, 1, 1, true},
        // A path is cut between its folders over the lines it may take.
        FitCase{"APathTakesItsLines",
                "/home/player/.local/share/Vromtune/songs",
                {400, 160},
                38,
                3,
                3,
                false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FitTextTest, ATextThatFitsNowhereStopsAtTheLeastSize) {
    const std::string text(200, 'W');
    EXPECT_EQ(FitText::SizeFor(*font, text, {300, 40}, 60, FitText::kLeastSize),
              FitText::kLeastSize);
    EXPECT_EQ(FitText::SizeFor(*font, "", {300, 40}, 60, FitText::kLeastSize), 60);
}

// A label of the kit follows its text: longer, it shrinks; shorter again, it grows back to its
// full size. The measure is the engine's font.
TEST_F(FitTextTest, AKitLabelFitsEachNewTextInItsBox) {
    engine->SetService<Font>(font);
    GameObject& root = Create("Root");
    root.AddComponent<RectTransform>();
    Text& label = UiKit::PinnedLabel(root.transform(), "Name", "SHORT", 46, Color::White(),
                                     {0.5f, 0.5f}, {0, 0}, {600, 70});
    Frames(1);
    EXPECT_EQ(label.fontSize(), 46);
    label.SetText("A SONG WITH A RATHER LONG NAME");
    Frames(1);
    EXPECT_LT(label.fontSize(), 46);
    EXPECT_LE(font->Width(label.text(), label.fontSize()), 600.5f);
    label.SetText("SHORT");
    Frames(1);
    EXPECT_EQ(label.fontSize(), 46);
}

}  // namespace
}  // namespace vt::test
