/*
 * Keeps a value within a range and mirrors it in the anchors of the fill. The setters of the value
 * and the limits end in SetValue, which clamps and then lays the fill out again.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace vt {

void ProgressBar::SetValue(float value) {
    mValue = std::isnan(value) ? mMin : std::clamp(value, mMin, mMax);
    UpdateFill();
}

void ProgressBar::SetMinValue(float value) {
    if (std::isnan(value))
        return;
    mMin = value;
    // The limits are put in order before SetValue, since std::clamp needs low <= high. A minimum
    // of 5 on a 0..1 bar gives the range 5..5, with value 5 and fraction 0.
    mMax = std::max(mMax, mMin);
    SetValue(mValue);
}

void ProgressBar::SetMaxValue(float value) {
    if (std::isnan(value))
        return;
    mMax = value;
    mMin = std::min(mMin, mMax);
    SetValue(mValue);
}

float ProgressBar::fraction() const {
    return mMax > mMin ? (mValue - mMin) / (mMax - mMin) : 0.0f;
}

void ProgressBar::SetFraction(float fraction) {
    SetValue(mMin + (mMax - mMin) * fraction);
}

void ProgressBar::SetFillRect(RectTransform* fill) {
    mFill = fill;
    UpdateFill();
}

void ProgressBar::SetDirection(FillDirection direction) {
    mDirection = direction;
    UpdateFill();
}

void ProgressBar::UpdateFill() {
    if (!mFill)
        return;
    const float f = fraction();
    switch (mDirection) {
        case FillDirection::LeftToRight:
            mFill->SetAnchors({0, 0}, {f, 1});
            break;
        case FillDirection::RightToLeft:
            // The far edge stays fixed and the near one moves: at 0.25 the fill spans 0.75 to 1.
            mFill->SetAnchors({1 - f, 0}, {1, 1});
            break;
        case FillDirection::BottomToTop:
            mFill->SetAnchors({0, 0}, {1, f});
            break;
        case FillDirection::TopToBottom:
            mFill->SetAnchors({0, 1 - f}, {1, 1});
            break;
    }
    // Anchors alone leave the old size delta and position in force; zero offsets make the fill
    // match them exactly.
    mFill->SetOffsets({0, 0}, {0, 0});
}

}  // namespace vt
