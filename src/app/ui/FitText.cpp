#include "app/ui/FitText.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/graphics/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

// Sizes are searched to this precision, in layout units.
constexpr float kSizeStep = 0.5f;
// A line may pass its box by this much: less than a pixel on any screen.
constexpr float kWidthSlack = 0.5f;

}  // namespace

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

bool FitText::Fits(Font& font, const std::string& text, Vector2 box, float size, int maxLines) {
    const auto lines = font.Lines(text, size, box.x);
    const float lineHeight = font.LineHeight(size);
    // A box lower than one line still holds one: its text stands over its edges a little.
    const size_t room =
        lineHeight > 0 ? std::max<size_t>(1, static_cast<size_t>(box.y / lineHeight)) : 1;
    // A text's own line feeds always count: the lines it was written in.
    const size_t written = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const size_t wanted = std::max(written, static_cast<size_t>(std::max(maxLines, 1)));
    if (lines.size() > std::min(room, wanted))
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
        return font.Width(line, size) <= box.x + kWidthSlack;
    });
}

float FitText::SizeFor(Font& font, const std::string& text, Vector2 box, float maxSize,
                       float minSize, int maxLines) {
    if (text.empty() || box.x <= 0 || Fits(font, text, box, maxSize, maxLines))
        return maxSize;
    float low = std::min(minSize, maxSize);
    if (!Fits(font, text, box, low, maxLines))
        return low;
    // The largest fitting size lies between low (fits) and high (does not).
    float high = maxSize;
    while (high - low > kSizeStep) {
        const float middle = (low + high) / 2;
        (Fits(font, text, box, middle, maxLines) ? low : high) = middle;
    }
    return low;
}

Vector2 FitText::Box() const {
    const auto* rect = Target ? Target->GetComponent<RectTransform>() : nullptr;
    return rect ? Vector2(rect->rect().width, rect->rect().height) : Vector2(0, 0);
}

void FitText::Fit() {
    if (!Target)
        return;
    mFitted = Target->text();
    mFittedBox = Box();
    if (Font* font = engine().FindService<Font>()) {
        Target->SetFontSize(SizeFor(*font, mFitted, mFittedBox, MaxSize, MinSize, MaxLines));
        return;
    }
    Target->SetFontSize(
        std::max(std::min(MinSize, MaxSize), SizeFor(Characters(mFitted), mFittedBox.x, MaxSize)));
}

void FitText::OnEnable() {
    Fit();
}

void FitText::Update() {
    if (Target && (Target->text() != mFitted || Box() != mFittedBox))
        Fit();
}

}  // namespace vt
