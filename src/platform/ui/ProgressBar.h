#pragma once

#include "platform/engine/Component.h"

namespace vt {

class RectTransform;

// Which way a progress bar's fill grows.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar that shows a value between a minimum and a maximum (0 and 1 unless set otherwise). The
// value is always clamped to the range; a value that is not a number counts as the minimum. The
// fill, a child element (usually an image), is stretched over the bar's rectangle and cut to the
// filled fraction through its anchors, so a renderer draws it like any other image.
class ProgressBar : public Component {
public:
    float value() const { return mValue; }
    void SetValue(float value);
    float minValue() const { return mMin; }
    float maxValue() const { return mMax; }
    // A minimum above the maximum moves the maximum up to it, and the other way round.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    // How far the value is along the range, 0..1 (0 for an empty range).
    float fraction() const;
    void SetFraction(float fraction);

    RectTransform* fillRect() const { return mFill; }
    void SetFillRect(RectTransform* fill);
    FillDirection direction() const { return mDirection; }
    void SetDirection(FillDirection direction);

private:
    void UpdateFill();

    float mValue = 0;
    float mMin = 0;
    float mMax = 1;
    RectTransform* mFill = nullptr;
    FillDirection mDirection = FillDirection::LeftToRight;
};

}  // namespace vt
