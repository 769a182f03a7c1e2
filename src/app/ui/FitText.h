#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vt {

class Text;

// Keeps a growing line of text inside its element: the HUD's score gains digits as the run goes
// on, and past a few of them the score's full size would run out of its box into the lives or off
// the screen. The text keeps its full size while it fits and shrinks as it lengthens. The width is
// reckoned from the number of characters at the width of the game's font's digits, which is all
// a score holds.
class FitText : public Component {
public:
    Text* Target = nullptr;
    float MaxSize = 100;

    // The width of one digit of the game's font, in ems.
    static constexpr float kDigitWidth = 0.64f;

    // The largest size, up to maxSize, at which characters characters fit in width.
    static float SizeFor(size_t characters, float width, float maxSize);
    static size_t Characters(const std::string& text);

    void Fit();

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::string mFitted;
    float mFittedWidth = -1;
};

}  // namespace vt
