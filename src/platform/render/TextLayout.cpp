/*
 * Turns a text into glyph quads in three steps: the font breaks it into lines, the height of the
 * whole block fixes the first baseline, and each line is then shifted sideways by its own width.
 * Quads are appended to the caller's vector, which is not cleared here.
 */
#include "platform/render/TextLayout.h"

namespace vt {
namespace {

// Relies on the alignments being numbered row by row: value 5 gives column 5 % 3 = 2 (right) and
// row 5 / 3 = 1 (middle).
int Column(TextAlignment alignment) {
    return static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
}

int Row(TextAlignment alignment) {
    return static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
}

}  // namespace

std::vector<std::string_view> TextLayout::Lines(Font& font, std::string_view text, float size,
                                                float width) {
    return font.Lines(text, size, width);
}

void TextLayout::Lay(Font& font, std::string_view text, float size, Vector2 box,
                     TextAlignment alignment, std::vector<Font::Quad>& out) {
    if (text.empty() || size <= 0)
        return;
    const std::vector<std::string_view> lines = Lines(font, text, size, box.x);
    const float lineHeight = font.LineHeight(size);
    const float ascent = font.Ascent(size), descent = font.Descent(size);
    // The block runs from the first line's ascent to the last line's descent.
    const float block = (static_cast<float>(lines.size()) - 1) * lineHeight + ascent - descent;
    // Height of the block's upper edge, with y pointing up. Two lines of height 20, ascent 15 and
    // descent -5 make a block of 40; in a box 100 high the edge lies at 100, 70 or 40 for upper,
    // middle or lower.
    float top = box.y;
    if (Row(alignment) == 1)
        top = (box.y + block) * 0.5f;
    if (Row(alignment) == 2)
        top = block;
    float baseline = top - ascent;
    for (std::string_view line : lines) {
        const float width = font.Width(line, size);
        float x = 0;
        if (Column(alignment) == 1)
            x = (box.x - width) * 0.5f;
        if (Column(alignment) == 2)
            x = box.x - width;
        font.Layout(line, size, {x, baseline}, out);
        baseline -= lineHeight;
    }
}

}  // namespace vt
