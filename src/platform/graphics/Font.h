#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

struct stbtt_fontinfo;

namespace vt {

// A TrueType font of the packaged assets, drawn from one atlas of signed-distance glyphs so that
// one texture serves every text size sharply. Glyphs are rasterised the first time a text needs
// them (printable ASCII at load), so any character of the font can be shown; a character the font
// lacks shows as '?'. Sizes are the em size in pixels.
class Font {
public:
    // The font of the UI, under the packaged assets' folder: the renderer draws with it and the
    // UI measures its texts with it.
    static constexpr const char* kUiFontFile = "fonts/DejaVuSans.ttf";

    // One glyph's quad, in pixels at the asked size, y up, relative to the pen on the baseline;
    // texture coordinates of its lower-left and upper-right corners in the atlas.
    struct Quad {
        Vector2 min, max;
        Vector2 uvMin, uvMax;
    };

    // Null (and a log line) for a file that is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, const std::string& name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Ascent(float size) const { return mAscent * size; }
    float Descent(float size) const { return mDescent * size; }  // below the baseline: negative
    float LineHeight(float size) const { return mLineHeight * size; }
    // The width of one line of UTF-8 text.
    float Width(std::string_view line, float size);
    // The lines a text breaks into for a width: at line feeds and, where a line is wider than the
    // width, between words; a word wider than the width is cut after a '/', '-', '_' or '.'
    // where it can (a path), else between characters. Width 0 or less breaks only at line feeds.
    std::vector<std::string_view> Lines(std::string_view text, float size, float width);
    // The quads of one line of UTF-8 text with the pen starting at origin (on the baseline).
    void Layout(std::string_view line, float size, Vector2 origin, std::vector<Quad>& out);

    // The atlas: one byte of distance a texel, rows from the top; the version moves on whenever
    // new glyphs were added, so the renderer knows to upload it again.
    static constexpr int kAtlasSize = 1024;
    const std::vector<uint8_t>& atlas() const { return mAtlas; }
    uint64_t atlasVersion() const { return mAtlasVersion; }
    // The distance, in atlas bytes, that one em-pixel of the rasterised glyphs spans: the
    // shader's antialiasing width depends on it.
    static constexpr float kDistancePerPixel = 128.0f / 5.0f;

private:
    struct Glyph {
        int index = 0;  // in the font
        float advance = 0;
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas; zero size: nothing to draw
        float left = 0, top = 0;                  // of the bitmap, from the pen, y up
    };

    Font(std::vector<uint8_t> bytes, std::unique_ptr<stbtt_fontinfo> info);
    const Glyph& GlyphFor(uint32_t codepoint);
    bool Rasterise(Glyph& glyph);
    float Kerning(int left, int right);
    // Next codepoint of UTF-8 text; a broken sequence gives U+FFFD and moves on one byte.
    static uint32_t NextCodepoint(std::string_view text, size_t& at);

    std::vector<uint8_t> mBytes;
    std::unique_ptr<stbtt_fontinfo> mInfo;
    float mScale = 1;  // font units to pixels at the rasterised size
    float mAscent = 0, mDescent = 0, mLineHeight = 0;  // per em pixel
    std::unordered_map<uint32_t, Glyph> mGlyphs;
    std::unordered_map<uint64_t, float> mKerning;
    std::vector<uint8_t> mAtlas;
    uint64_t mAtlasVersion = 0;
    int mShelfX = 0, mShelfY = 0, mShelfHeight = 0;
    bool mAtlasFullLogged = false;
};

}  // namespace vt
