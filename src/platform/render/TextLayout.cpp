/*
 * Turns a text into positioned glyph quads in two stages. Lines splits it at line feeds and passes
 * each paragraph to Wrap, which packs as many words on a line as the font's measured width allows.
 * Lay then works out the height of the whole block, picks the first baseline from the vertical
 * alignment and steps down line by line, shifting each one sideways by its own width. The lines
 * are views into the caller's text, which must outlive them.
 */
#include "platform/render/TextLayout.h"

namespace vt {
namespace {

// The alignments are numbered row by row, three to a row: 5 gives column 2 and row 1, which is
// right and middle.
int Column(TextAlignment alignment) {
    return static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
}

int Row(TextAlignment alignment) {
    return static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
}

// Where the word that starts at or after from ends (spaces before it skipped).
size_t WordEnd(std::string_view text, size_t from) {
    // When only spaces remain, the end of the text is returned, so the loops in Wrap still move
    // forward.
    const size_t word = text.find_first_not_of(' ', from);
    if (word == std::string_view::npos)
        return text.size();
    const size_t space = text.find(' ', word);
    return space == std::string_view::npos ? text.size() : space;
}

// Breaks one paragraph (no line feeds) between words to fit the width.
void Wrap(Font& font, std::string_view paragraph, float size, float width,
          std::vector<std::string_view>& lines) {
    if (width <= 0 || font.Width(paragraph, size) <= width) {
        lines.push_back(paragraph);
        return;
    }
    size_t start = 0;
    while (start < paragraph.size()) {
        // The first word is taken without measuring it, so each pass makes progress even if that
        // word is too wide.
        size_t end = WordEnd(paragraph, start);
        while (end < paragraph.size()) {
            const size_t next = WordEnd(paragraph, end);
            if (font.Width(paragraph.substr(start, next - start), size) > width)
                break;
            end = next;
        }
        lines.push_back(paragraph.substr(start, end - start));
        // The spaces at a break are dropped, so the next line starts with a word; if nothing but
        // spaces is left, no further line is added.
        start = paragraph.find_first_not_of(' ', end);
        if (start == std::string_view::npos)
            break;
    }
}

}  // namespace

std::vector<std::string_view> TextLayout::Lines(Font& font, std::string_view text, float size,
                                                float width) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        // Text with CR LF line ends would otherwise carry the CR into measuring and layout.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        Wrap(font, paragraph, size, width, lines);
        if (feed == std::string_view::npos)
            break;
        // A feed at the very end leaves an empty last paragraph, so "a" plus a feed gives two
        // lines.
        start = feed + 1;
    }
    return lines;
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
    // Heights count upwards from the box's lower edge. With a box 100 high, two lines, line height
    // 20, ascent 15 and descent -5, the block is 40: middle puts the top at 70 and the baselines
    // at 55 and 35, leaving 30 free on both sides.
    float top = box.y;
    if (Row(alignment) == 1)
        top = (box.y + block) * 0.5f;
    if (Row(alignment) == 2)
        top = block;
    float baseline = top - ascent;
    for (std::string_view line : lines) {
        const float width = font.Width(line, size);
        float x = 0;
        // A line wider than the box gets a negative x here: centred it sticks out on both sides,
        // right-aligned only on the left.
        if (Column(alignment) == 1)
            x = (box.x - width) * 0.5f;
        if (Column(alignment) == 2)
            x = box.x - width;
        font.Layout(line, size, {x, baseline}, out);
        baseline -= lineHeight;
    }
}

}  // namespace vt
