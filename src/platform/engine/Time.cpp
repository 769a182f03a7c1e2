#include "platform/engine/Time.h"

#include <algorithm>

namespace vt {

int Time::BeginFrame(double unscaledSeconds) {
    ++mFrameCount;
    const double real = std::clamp(unscaledSeconds, 0.0, static_cast<double>(mMaximumDeltaTime));
    mUnscaledDeltaTime = static_cast<float>(real);
    mDeltaTime = static_cast<float>(real * mTimeScale);
    mUnscaledTime += real;
    mTime += real * mTimeScale;
    mAccumulator += real * mTimeScale;
    // A microsecond of tolerance, so that a 1/60 s frame pays exactly two 1/120 s steps despite
    // the rounding of the step length to a float.
    const double step = mFixedDeltaTime;
    int steps = 0;
    while (mAccumulator >= step - 1e-6) {
        mAccumulator -= step;
        ++steps;
    }
    if (mAccumulator < 0)
        mAccumulator = 0;
    return steps;
}

void Time::BeginFixedStep() {
    mFixedTime += mFixedDeltaTime;
    mInFixedStep = true;
}

void Time::EndFixedStep() {
    mInFixedStep = false;
}

}  // namespace vt
