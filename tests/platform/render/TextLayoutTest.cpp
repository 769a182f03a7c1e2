/*
 * Measures and lays out text with the real packaged font and checks widths, line breaks, alignment
 * and the refusal of bad font data. The fixture loads one font for the suite, and the tests share
 * it read-only. Expected positions are mostly worked out from the font's own width, ascent and
 * descent, so the checks follow the font's metrics instead of fixed numbers. Coordinates have y
 * growing upwards, and glyph quads are wider than the letters by a margin, which the comparisons
 * allow for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/graphics/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "support/TempDir.h"

namespace vt {
namespace {

// The packaged font, loaded once for the whole suite (rasterising glyphs takes a moment).
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failed load leaves the pointer null here; SetUp then fails each test before its body
        // can use the font.
        font = Font::Load((test::SourceDir() / "assets" / Renderer::kFontFile).string());
    }
    static void TearDownTestSuite() { font.reset(); }
    void SetUp() override { ASSERT_TRUE(font) << "the packaged font is missing"; }

    // The bounds of laid-out quads.
    static Vector2 Min(const std::vector<Font::Quad>& quads) {
        // An empty list gives back this start value, so callers check that there are quads first.
        Vector2 low(1e9f);
        for (const Font::Quad& q : quads)
            low = glm::min(low, q.min);
        return low;
    }
    static Vector2 Max(const std::vector<Font::Quad>& quads) {
        Vector2 high(-1e9f);
        for (const Font::Quad& q : quads)
            high = glm::max(high, q.max);
        return high;
    }

    // Static because the suite's set-up and tear-down run without a test object, while each test
    // gets a fresh one.
    static std::shared_ptr<Font> font;
};

std::shared_ptr<Font> TextLayoutTest::font;

TEST_F(TextLayoutTest, WidthGrowsWithSizeAndText) {
    const float one = font->Width("VROMTUNE", 20);
    EXPECT_GT(one, 50);
    // Width is proportional to size, so twice the size gives twice the width apart from float
    // rounding.
    EXPECT_NEAR(font->Width("VROMTUNE", 40), 2 * one, 0.01f);
    EXPECT_GT(font->Width("VROMTUNE!", 20), one);
    EXPECT_EQ(font->Width("", 20), 0);
}

TEST_F(TextLayoutTest, CharactersTheFontLacksShowAsQuestionMarks) {
    const float question = font->Width("?", 30);
    EXPECT_FLOAT_EQ(font->Width("\xEE\x80\x80", 30), question);  // U+E000, private use
    // Broken UTF-8: a lone continuation byte and a cut-off sequence.
    EXPECT_FLOAT_EQ(font->Width("\x80", 30), font->Width("\xEF\xBF\xBD", 30));
    // C3 opens a two-byte sequence whose second byte is absent. It must still take up room and not
    // vanish from the text.
    EXPECT_GT(font->Width("caf\xC3", 30), font->Width("caf", 30));
    // Accented letters are in the font.
    EXPECT_NE(font->Width("\xC3\xA9", 30), question);
}

TEST_F(TextLayoutTest, ASpaceHasAWidthButNoQuad) {
    std::vector<Font::Quad> quads;
    font->Layout("a b", 30, {0, 0}, quads);
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_GT(font->Width(" ", 30), 0);
}

TEST_F(TextLayoutTest, GlyphsSitOnTheBaselineAtTheOrigin) {
    std::vector<Font::Quad> quads;
    font->Layout("x", 40, {100, 50}, quads);
    ASSERT_EQ(quads.size(), 1u);
    // The quad carries a margin of distance field around the letter.
    EXPECT_LT(quads[0].min.y, 50);
    // The top of the letter must lie above 50 + 16 = 66, which also proves that y grows upwards
    // from the baseline.
    EXPECT_GT(quads[0].max.y, 50 + 0.4f * 40);
    EXPECT_LT(quads[0].min.x, 103);
    EXPECT_GT(quads[0].uvMin.y, quads[0].uvMax.y);  // atlas rows run from the top
}

TEST_F(TextLayoutTest, LinesBreakAtLineFeedsAndBetweenWordsToFit) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Limits come from measured words, so the cases hold for the font's real widths. The extra 1
    // in the cases keeps rounding from pushing out a line that just fits.
    const float word = font->Width("Tap to", 30);
    // A width of 0 means no wrapping, only line feeds break. Spaces at a wrap are dropped, so "Tap
    // to   play" loses all three, while the two inside "to  play" stay because that line fits.
    const Case cases[] = {
        {"Tap to play", 0, {"Tap to play"}},
        {"Tap to play", 1000, {"Tap to play"}},
        {"Tap to play", word + 1, {"Tap to", "play"}},
        {"Tap to play", font->Width("play", 30), {"Tap", "to", "play"}},
        {"Tap\nto  play", 1000, {"Tap", "to  play"}},
        {"Line one\r\nLine two", 0, {"Line one", "Line two"}},
        {"\nafter", 0, {"", "after"}},
        {"Tap to   play", word + 1, {"Tap to", "play"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (std::string_view line : TextLayout::Lines(*font, c.text, 30, c.width))
            lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
    struct Case {
        TextAlignment alignment;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, 0},    {TextAlignment::UpperCenter, 1, 0},
        {TextAlignment::UpperRight, 2, 0},   {TextAlignment::MiddleLeft, 0, 1},
        {TextAlignment::MiddleCenter, 1, 1}, {TextAlignment::MiddleRight, 2, 1},
        {TextAlignment::LowerLeft, 0, 2},    {TextAlignment::LowerCenter, 1, 2},
        {TextAlignment::LowerRight, 2, 2},
    };
    const Vector2 box(400, 200);
    const float size = 40;
    const float width = font->Width("Score", size);
    const float ascent = font->Ascent(size), descent = font->Descent(size);
    for (const Case& c : cases) {
        std::vector<Font::Quad> quads;
        TextLayout::Lay(*font, "Score", size, box, c.alignment, quads);
        ASSERT_FALSE(quads.empty());
        const float left = c.column == 0 ? 0 : c.column == 1 ? (box.x - width) / 2 : box.x - width;
        // The margin widens the block at both ends, so the middle is compared and not the left
        // edge.
        const float middle = (Min(quads).x + Max(quads).x) / 2;
        EXPECT_NEAR(middle, left + width / 2, size * 0.1f) << static_cast<int>(c.alignment);
        // The line's ascent touches the top, its descent the bottom, or both are centred.
        const float top = c.row == 0   ? box.y
                          : c.row == 1 ? (box.y + ascent - descent) / 2
                                       : ascent - descent;
        // Descent is negative, so ascent - descent is the line's height. With ascent 30 and
        // descent -10 in the 200 high box, the baselines are 170 for upper, 90 for middle and 10
        // for lower.
        const float baseline = top - ascent;
        const float glyphBottom = Min(quads).y + 5.0f / 40 * size;  // less the field's margin
        EXPECT_NEAR(glyphBottom, baseline, size * 0.1f) << static_cast<int>(c.alignment);
    }
}

TEST_F(TextLayoutTest, LinesStackDownwardsOneLineHeightApart) {
    std::vector<Font::Quad> one, two;
    TextLayout::Lay(*font, "A", 40, {400, 400}, TextAlignment::UpperLeft, one);
    TextLayout::Lay(*font, "A\nA", 40, {400, 400}, TextAlignment::UpperLeft, two);
    ASSERT_EQ(two.size(), 2u);
    // Adding a second line must not move the first, because an upper block grows downwards.
    EXPECT_FLOAT_EQ(two[0].min.y, one[0].min.y);
    // Both quads hold the same letter, so their margins cancel out and the line height remains.
    EXPECT_FLOAT_EQ(two[0].min.y - two[1].min.y, font->LineHeight(40));
}

TEST(FontTest, AFileThatIsNotAFontIsRefusedWithALogLine) {
    test::TempDir dir;
    LogCapture log;
    EXPECT_EQ(Font::Load(dir.File("missing.ttf")), nullptr);
    // These twelve bytes are as long as a TrueType offset table, so length alone does not give
    // them away.
    EXPECT_EQ(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, "junk"),
              nullptr);
    EXPECT_EQ(Font::FromBytes({}, "empty"), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error), 3);
    EXPECT_TRUE(log.Contains("Not a TrueType font: junk"));
}

}  // namespace
}  // namespace vt
