#pragma once

namespace vt {

// Easing curves of the tweening library. Unset means the library's default ease (OutQuad).
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The eased fraction for a linear fraction t, clamped to 0..1. Every ease gives exactly 0 at 0
// and exactly 1 at 1; the back eases overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace vt
