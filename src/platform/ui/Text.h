#pragma once

#include <string>
#include <utility>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace vt {

// Where a text sits in its element's rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A line (or lines) of text drawn in its UI element's rectangle. The font size is in reference
// units, like the layout, so the text scales with the canvas. Texts do not take touches unless
// they are made raycast targets, so a caption never keeps a touch from its button.
class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string text, float fontSize = 48)
        : mText(std::move(text)), mFontSize(fontSize) {}

    const std::string& text() const { return mText; }
    void SetText(std::string text) { mText = std::move(text); }
    float fontSize() const { return mFontSize; }
    void SetFontSize(float size) { mFontSize = size; }
    const Color& color() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    TextAlignment alignment() const { return mAlignment; }
    void SetAlignment(TextAlignment alignment) { mAlignment = alignment; }
    bool raycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool value) { mRaycastTarget = value; }

private:
    std::string mText;
    float mFontSize = 48;
    Color mColor = Color::White();
    TextAlignment mAlignment = TextAlignment::MiddleCenter;
    bool mRaycastTarget = false;
};

}  // namespace vt
