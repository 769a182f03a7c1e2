#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace vt {
namespace {

// A microsecond of slack on loop ends: sixty float frames of 1/60 s may add up to a hair less
// than a second, and a one-second tween should still end on the sixtieth frame.
constexpr double kSlack = 1e-6;

double NonNegative(double seconds) {
    return seconds > 0 ? seconds : 0;  // also NaN
}

}  // namespace

TweenCore::TweenCore(float duration, const void* target)
    : mTarget(target), mDuration(NonNegative(duration)) {}

void TweenCore::SetLoops(int loops, LoopType type) {
    mLoops = loops < 0 ? -1 : std::max(loops, 1);
    mLoopType = type;
}

void TweenCore::SetDelay(float seconds) {
    if (!mStarted)
        mDelayLeft = NonNegative(seconds);
}

void TweenCore::SetLink(std::weak_ptr<void> lifetime) {
    mLink = std::move(lifetime);
    mLinked = true;
}

void TweenCore::SetOnUpdate(std::function<void()> callback) {
    mOnUpdate = std::make_shared<const std::function<void()>>(std::move(callback));
}

void TweenCore::SetOnComplete(std::function<void()> callback) {
    mOnComplete = std::make_shared<const std::function<void()>>(std::move(callback));
}

void TweenCore::Advance(double seconds) {
    if (!(seconds > 0) || !Running())
        return;
    if (mDelayLeft > 0) {
        mDelayLeft -= seconds;
        if (mDelayLeft > kSlack)
            return;
        // What the frame had left after the delay goes into the tween.
        seconds = NonNegative(-mDelayLeft);
        mDelayLeft = 0;
    }
    StartOnce();
    if (!Running())
        return;
    mElapsed += seconds;
    const bool finished = PassLoopEnds();
    Show(finished ? FinalPosition() : Position());
    if (!Running())  // the setter killed it or took its object away
        return;
    Call(mOnUpdate);
    if (finished && Running()) {
        mActive = false;
        Call(mOnComplete);
    }
}

void TweenCore::Kill(bool complete) {
    if (!mActive)
        return;
    mActive = false;
    if (!complete || !LinkAlive())
        return;
    StartOnce();
    Show(FinalPosition());
    if (LinkAlive())
        Call(mOnComplete);
}

bool TweenCore::Running() {
    if (mActive && !LinkAlive())
        mActive = false;  // its object is gone: dropped without touching it
    return mActive;
}

bool TweenCore::PassLoopEnds() {
    if (mDuration <= 0) {
        // A zero-length tween plays all its loops at once; an endless one plays one per advance.
        mElapsed = 0;
        mCompletedLoops = endless() ? mCompletedLoops + 1 : mLoops;
        return !endless();
    }
    if (mElapsed < mDuration - kSlack)
        return false;
    // A long frame may pass several loop ends at once; counting them keeps a yoyo's direction.
    auto passed = static_cast<int64_t>(std::floor((mElapsed + kSlack) / mDuration));
    if (!endless())
        passed = std::min<int64_t>(passed, mLoops - mCompletedLoops);
    mCompletedLoops += passed;
    mElapsed = NonNegative(mElapsed - static_cast<double>(passed) * mDuration);
    if (endless() || mCompletedLoops < mLoops)
        return false;
    mElapsed = mDuration;
    return true;
}

float TweenCore::Position() const {
    const double linear = mDuration > 0 ? std::clamp(mElapsed / mDuration, 0.0, 1.0) : 1.0;
    const bool backward = mLoopType == LoopType::Yoyo && mCompletedLoops % 2 == 1;
    return static_cast<float>(backward ? 1 - linear : linear);
}

float TweenCore::FinalPosition() const {
    // The end of the last loop; an endless tween ends its current loop.
    const int64_t last = endless() ? mCompletedLoops : mLoops - 1;
    return mLoopType == LoopType::Yoyo && last % 2 == 1 ? 0.0f : 1.0f;
}

void TweenCore::StartOnce() {
    if (mStarted)
        return;
    mStarted = true;
    Begin();
}

void TweenCore::Call(const Callback& callback) {
    const Callback keep = callback;
    if (keep && *keep)
        (*keep)();
}

}  // namespace vt
