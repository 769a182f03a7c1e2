/*
 * Forwards calls on a tween handle to the shared core behind it, which keeps the timing, loops and
 * callbacks. A default-constructed handle has no core, so each method tests the pointer first:
 * without one, the setters and Kill do nothing, and the queries report inactive or zero.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenCore.h"

namespace vt {

Tween& Tween::SetEase(Ease ease) {
    if (mCore)
        mCore->SetEase(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (mCore)
        mCore->SetLoops(loops, type);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (mCore)
        mCore->SetDelay(seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (mCore)
        mCore->SetUnscaled(independentOfTimeScale);
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<void> lifetime) {
    if (mCore)
        mCore->SetLink(std::move(lifetime));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (mCore)
        mCore->SetOnUpdate(std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (mCore)
        mCore->SetOnComplete(std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (mCore)
        mCore->Kill(complete);
}

bool Tween::IsActive() const {
    return mCore && mCore->active();
}

float Tween::Elapsed() const {
    return mCore ? mCore->elapsed() : 0.0f;
}

// The length of one loop, without delay or repeats: a two-second tween set to three loops still
// reports 2.
float Tween::Duration() const {
    return mCore ? mCore->duration() : 0.0f;
}

}  // namespace vt
