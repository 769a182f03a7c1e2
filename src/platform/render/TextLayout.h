#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Text.h"

namespace vt {

// Places a text in its element's rectangle: lines break where Font::Lines breaks them (at line
// feeds, between words, within a word wider than the rectangle); the block of lines then sits in
// the rectangle as the alignment says. Text may run past the
// rectangle's top and bottom. Quads come out in the rectangle's own pixels, origin at its
// lower-left corner.
class TextLayout {
public:
    static void Lay(Font& font, std::string_view text, float size, Vector2 box,
                    TextAlignment alignment, std::vector<Font::Quad>& out);
    // The lines a text breaks into for a width (0 or less: only at line feeds).
    static std::vector<std::string_view> Lines(Font& font, std::string_view text, float size,
                                               float width);
};

}  // namespace vt
