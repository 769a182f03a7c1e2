/*
 * Sets the font size from the number of characters and the element's width. Fit remembers the text
 * and width it used, and Update fits again only when one of them differs; a new MaxSize alone is
 * not noticed, so it needs a call to Fit.
 */
#include "app/ui/FitText.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {

float FitText::SizeFor(size_t characters, float width, float maxSize) {
    if (characters == 0 || width <= 0)
        return maxSize;
    // With a width of 320 and a maximum of 100, five characters just fit at 320 / (0.64 * 5) =
    // 100, and a sixth brings the size down to about 83.
    return std::min(maxSize, width / (kDigitWidth * static_cast<float>(characters)));
}

size_t FitText::Characters(const std::string& text) {
    // UTF-8: every byte but the continuation bytes starts a character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void FitText::Fit() {
    if (!Target)
        return;
    const auto* rect = Target->GetComponent<RectTransform>();
    const float width = rect ? rect->rect().width : 0;
    mFitted = Target->text();
    mFittedWidth = width;
    Target->SetFontSize(SizeFor(Characters(mFitted), width, MaxSize));
}

void FitText::OnEnable() {
    Fit();
}

void FitText::Update() {
    if (!Target)
        return;
    const auto* rect = Target->GetComponent<RectTransform>();
    const float width = rect ? rect->rect().width : 0;
    if (Target->text() != mFitted || width != mFittedWidth)
        Fit();
}

}  // namespace vt
