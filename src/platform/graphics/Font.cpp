/*
 * Turns a TrueType font into distance-field glyphs packed in one atlas, and measures, wraps and
 * places text with them. Load reads the file and hands its bytes to FromBytes, which builds a Font
 * only if stb_truetype accepts them. Lines splits text and fits it by asking Width; Layout then
 * makes the quads of one line. Both Width and Layout go through NextCodepoint and GlyphFor, so
 * even measuring can add glyphs to the atlas and caches. Metrics are kept in ems and multiplied by
 * the size asked for, so one atlas serves all sizes.
 */
#include "platform/graphics/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace vt {
namespace {

constexpr float kRasterSize = 40;  // em pixels of the glyphs in the atlas
constexpr int kPadding = 5;        // pixels of distance field around each glyph
// The atlas value that lies exactly on a glyph's outline, and so the threshold at which its shape
// is recovered from the distance field.
constexpr unsigned char kOnEdge = 128;
constexpr uint32_t kReplacement = 0xFFFD;

// Where the word that starts at or after from ends (spaces before it skipped).
size_t WordEnd(std::string_view text, size_t from) {
    const size_t word = text.find_first_not_of(' ', from);
    if (word == std::string_view::npos)
        return text.size();
    const size_t space = text.find(' ', word);
    return space == std::string_view::npos ? text.size() : space;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How much of a word too wide for a line goes on it: up to the last '/', '-', '_' or '.' that
// leaves it within the width (a folder's path breaks between its folders), else as many
// characters as fit; one character at least.
size_t CutWord(Font& font, std::string_view word, float size, float width) {
    // Both are byte counts from the start of word: fits is the longest prefix that fits, atMark
    // the longest that also ends in a mark. If "maps/f" fits and "maps/fo" does not, fits is 6 and
    // atMark 5, so "maps/" goes on the line.
    size_t fits = 0;
    size_t atMark = 0;
    for (size_t at = 0; at < word.size();) {
        size_t next = at + 1;
        // Takes in the whole character, so that a cut never falls between its bytes.
        while (next < word.size() && IsContinuation(word[next]))
            ++next;
        // With nothing fitting, next still covers the first character; returning 0 would keep Wrap
        // at the same place forever.
        if (font.Width(word.substr(0, next), size) > width)
            return atMark > 0 ? atMark : (fits > 0 ? fits : next);
        fits = next;
        if (std::string_view("/-_.").find(word[at]) != std::string_view::npos)
            atMark = next;
        at = next;
    }
    return word.size();
}

// Breaks one paragraph (no line feeds) between words to fit the width, and a word wider than
// the width within it.
void Wrap(Font& font, std::string_view paragraph, float size, float width,
          std::vector<std::string_view>& lines) {
    // A width of zero or less turns wrapping off. An empty paragraph also ends here and gives one
    // empty line, which keeps blank lines in the text.
    if (width <= 0 || font.Width(paragraph, size) <= width) {
        lines.push_back(paragraph);
        return;
    }
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t end = WordEnd(paragraph, start);
        if (font.Width(paragraph.substr(start, end - start), size) > width) {
            const size_t cut =
                start + CutWord(font, paragraph.substr(start, end - start), size, width);
            lines.push_back(paragraph.substr(start, cut - start));
            // The rest of the word starts at the cut and is handled as a word of its own, which
            // may be cut again.
            start = paragraph.find_first_not_of(' ', cut);
            if (start == std::string_view::npos)
                break;
            continue;
        }
        // Adds words for as long as the line fits, measuring from its start each time so that the
        // spaces and kerning between words count.
        while (end < paragraph.size()) {
            const size_t next = WordEnd(paragraph, end);
            if (font.Width(paragraph.substr(start, next - start), size) > width)
                break;
            end = next;
        }
        lines.push_back(paragraph.substr(start, end - start));
        // The spaces at a break belong to neither line.
        start = paragraph.find_first_not_of(' ', end);
        if (start == std::string_view::npos)
            break;
    }
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Font not found: " + path);
        return nullptr;
    }
    // The extra parentheses keep this from being read as the declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), path);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, const std::string& name) {
    auto info = std::make_unique<stbtt_fontinfo>();
    // stb_truetype is given a pointer without a length, so input too short is turned away before
    // the call.
    const int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(info.get(), bytes.data(), offset)) {
        Log::Error("Not a TrueType font: " + name);
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(bytes), std::move(info)));
}

Font::Font(std::vector<uint8_t> bytes, std::unique_ptr<stbtt_fontinfo> info)
    : mBytes(std::move(bytes)), mInfo(std::move(info)), mAtlas(kAtlasSize * kAtlasSize, 0) {
    // The font info points into mBytes, which moved: point it at the new place.
    const int offset = stbtt_GetFontOffsetForIndex(mBytes.data(), 0);
    stbtt_InitFont(mInfo.get(), mBytes.data(), offset);
    mScale = stbtt_ScaleForMappingEmToPixels(mInfo.get(), kRasterSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(mInfo.get(), &ascent, &descent, &gap);
    // Font units to ems. With 2048 units to the em, an ascent of 1536 becomes 0.75, which is 15
    // pixels at size 20.
    const float perEm = mScale / kRasterSize;
    mAscent = ascent * perEm;
    mDescent = descent * perEm;
    // The descent is normally negative, below the baseline, so subtracting it adds to the height.
    mLineHeight = (ascent - descent + gap) * perEm;
    for (uint32_t c = 32; c < 127; ++c)
        GlyphFor(c);
}

// Defined here because deleting the stbtt_fontinfo needs its complete type.
Font::~Font() = default;

// Reads the character at at, which must be inside text, and moves at past it. Damaged input gives
// U+FFFD and moves by one byte, so callers' loops always end.
uint32_t Font::NextCodepoint(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + extra >= text.size()) {
        ++at;
        return kReplacement;
    }
    // Keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further bytes. C3 A9
    // gives 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += static_cast<size_t>(extra) + 1;
    return code;
}

const Font::Glyph& Font::GlyphFor(uint32_t codepoint) {
    auto found = mGlyphs.find(codepoint);
    if (found != mGlyphs.end())
        return found->second;
    const int index = stbtt_FindGlyphIndex(mInfo.get(), static_cast<int>(codepoint));
    // Index 0 means the font lacks the character. A copy of '?' is stored under its code point, so
    // the search is not repeated. '?' itself is exempt, or the call would recurse without end.
    if (index == 0 && codepoint != '?')
        return mGlyphs.emplace(codepoint, GlyphFor('?')).first->second;
    Glyph glyph;
    glyph.index = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(mInfo.get(), index, &advance, &bearing);
    glyph.advance = advance * mScale / kRasterSize;
    if (!Rasterise(glyph))
        return mGlyphs.emplace(codepoint, GlyphFor('?')).first->second;
    return mGlyphs.emplace(codepoint, glyph).first->second;
}

bool Font::Rasterise(Glyph& glyph) {
    int width = 0, height = 0, left = 0, top = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(mInfo.get(), mScale, glyph.index, kPadding, kOnEdge,
                                           kDistancePerPixel, &width, &height, &left, &top);
    if (!sdf)
        return true;  // a space: nothing to draw
    // Glyphs stand side by side on shelves; when a row is full, the next shelf starts below the
    // tallest glyph of this one.
    if (mShelfX + width > kAtlasSize) {
        mShelfX = 0;
        mShelfY += mShelfHeight;
        mShelfHeight = 0;
    }
    // Judged for each glyph, so a smaller one may still find room after a larger one was refused.
    if (mShelfY + height > kAtlasSize || width > kAtlasSize) {
        stbtt_FreeSDF(sdf, nullptr);
        if (!mAtlasFullLogged)
            Log::Warning("Font atlas full: further characters show as '?'");
        mAtlasFullLogged = true;
        return false;
    }
    for (int row = 0; row < height; ++row) {
        std::copy_n(sdf + row * width, width,
                    mAtlas.begin() + (mShelfY + row) * kAtlasSize + mShelfX);
    }
    stbtt_FreeSDF(sdf, nullptr);
    glyph.x = mShelfX;
    glyph.y = mShelfY;
    glyph.width = width;
    glyph.height = height;
    glyph.left = static_cast<float>(left) / kRasterSize;
    // stb_truetype counts y downwards from the baseline, here it goes up: a top of -30 becomes
    // 0.75 em above the baseline.
    glyph.top = static_cast<float>(-top) / kRasterSize;
    // One texel stays free between neighbours, so that filtering at a glyph's edge does not mix in
    // the next one.
    mShelfX += width + 1;
    mShelfHeight = std::max(mShelfHeight, height + 1);
    // Changes only when pixels were written, so a copy of the atlas can be recognised as out of
    // date.
    ++mAtlasVersion;
    return true;
}

float Font::Kerning(int left, int right) {
    // The order of the pair matters: left fills the upper 32 bits and right the lower, so "AV" and
    // "VA" have separate entries.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | static_cast<uint32_t>(right);
    auto found = mKerning.find(key);
    if (found != mKerning.end())
        return found->second;
    const float kern = stbtt_GetGlyphKernAdvance(mInfo.get(), left, right) * mScale / kRasterSize;
    mKerning.emplace(key, kern);
    return kern;
}

// Sums advances and kerning in ems and scales at the end: advances of 0.5 and 0.6 with a kerning
// of -0.1 make 20 pixels at size 20. Line feeds get no special treatment, so split text with Lines
// first.
float Font::Width(std::string_view line, float size) {
    float pen = 0;
    int previous = -1;
    for (size_t at = 0; at < line.size();) {
        const Glyph& glyph = GlyphFor(NextCodepoint(line, at));
        if (previous >= 0)
            pen += Kerning(previous, glyph.index);
        pen += glyph.advance;
        previous = glyph.index;
    }
    return pen * size;
}

// Moves the pen just as Width does, so the two agree; change them together. origin is the left end
// of the baseline, with y upwards, and quads are added to what out already holds.
void Font::Layout(std::string_view line, float size, Vector2 origin, std::vector<Quad>& out) {
    float pen = 0;
    int previous = -1;
    constexpr float texel = 1.0f / kAtlasSize;
    for (size_t at = 0; at < line.size();) {
        const Glyph& glyph = GlyphFor(NextCodepoint(line, at));
        if (previous >= 0)
            pen += Kerning(previous, glyph.index);
        previous = glyph.index;
        if (glyph.width > 0) {
            const float w = glyph.width / kRasterSize, h = glyph.height / kRasterSize;
            Quad quad;
            quad.min = origin + Vector2(pen + glyph.left, glyph.top - h) * size;
            quad.max = origin + Vector2(pen + glyph.left + w, glyph.top) * size;
            // Atlas rows run downwards and the quad upwards, so its bottom edge takes the glyph's
            // last row, y + height.
            quad.uvMin = Vector2(glyph.x, glyph.y + glyph.height) * texel;
            quad.uvMax = Vector2(glyph.x + glyph.width, glyph.y) * texel;
            out.push_back(quad);
        }
        pen += glyph.advance;
    }
}

// The views returned point into text, which must outlive them. Empty text gives one empty line,
// and a line feed at the end gives an empty last line.
std::vector<std::string_view> Font::Lines(std::string_view text, float size, float width) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        // Lets "\r\n" end a line as "\n" does.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        Wrap(*this, paragraph, size, width, lines);
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return lines;
}

}  // namespace vt
