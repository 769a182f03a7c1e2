#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

class Font;
class Text;

// Keeps a text inside its element: a song's name in its cell, a tag in its badge, the combo
// popup on a narrow phone, the HUD's score as it gains digits. The text keeps its full size while
// it fits and shrinks as it lengthens, down to a least size still read on a small phone. It fits
// when its lines, broken between words as they are drawn, are each within the element's width,
// and there are no more of them than MaxLines and the element's height holds (one line at least).
// The widths are those of the
// game's font, the engine's Font service; without one (a test that installs no services) every
// character counts as wide as a digit.
class FitText : public Component {
public:
    Text* Target = nullptr;
    float MaxSize = 100;
    float MinSize = kLeastSize;
    // A caption stays on one line (or the lines it was written in); a text that explains (a
    // reason, a hint) may take more.
    int MaxLines = 1;

    // The least size any text shrinks to, in layout units: about 13 pixels on a 540-wide phone.
    static constexpr float kLeastSize = 26;
    // The width of one digit of the game's font, in ems.
    static constexpr float kDigitWidth = 0.64f;

    // The largest size, up to maxSize, at which characters characters fit in width, by the
    // digit width.
    static float SizeFor(size_t characters, float width, float maxSize);
    static size_t Characters(const std::string& text);
    // The largest size from minSize up to maxSize at which text fits a box of the size, by the
    // font; minSize when even that does not fit.
    static float SizeFor(Font& font, const std::string& text, Vector2 box, float maxSize,
                         float minSize, int maxLines = 1);
    // Whether text at size fits the box: every line within its width, and no more lines than
    // maxLines and its height holds.
    static bool Fits(Font& font, const std::string& text, Vector2 box, float size,
                     int maxLines = 1);

    void Fit();

protected:
    void OnEnable() override;
    void Update() override;

private:
    Vector2 Box() const;

    std::string mFitted;
    Vector2 mFittedBox{-1, -1};
};

}  // namespace vt
