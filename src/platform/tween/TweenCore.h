#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace vt {

// The clock of one tween, behind its handle: the delay, the loops, the link to the object it
// moves and the callbacks, and the rules for when it reads its start value and when it ends.
// What it moves is left to the kind deriving from it, which reads its start once (Begin) and
// shows one point of its path (Show, 0 the start and 1 the end, before the ease).
//
// Killing only marks a tween: the manager drops killed tweens after its pass over them, so a
// callback may kill any tween, its own included, while the pass goes on.
class TweenCore {
public:
    TweenCore(float duration, const void* target);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Moves the tween on by seconds of its own clock (scaled or unscaled).
    void Advance(double seconds);
    void Kill(bool complete);

    void SetEase(Ease ease) { mEase = ease; }
    void SetLoops(int loops, LoopType type);
    void SetDelay(float seconds);
    void SetUnscaled(bool unscaled) { mUnscaled = unscaled; }
    void SetLink(std::weak_ptr<void> lifetime);
    void SetOnUpdate(std::function<void()> callback);
    void SetOnComplete(std::function<void()> callback);

    bool active() const { return mActive; }
    bool unscaled() const { return mUnscaled; }
    const void* target() const { return mTarget; }
    Ease ease() const { return mEase; }
    float elapsed() const { return static_cast<float>(mElapsed); }
    float duration() const { return static_cast<float>(mDuration); }

protected:
    virtual void Begin() = 0;
    virtual void Show(float position) = 0;

private:
    using Callback = std::shared_ptr<const std::function<void()>>;

    bool endless() const { return mLoops < 0; }
    bool LinkAlive() const { return !mLinked || !mLink.expired(); }
    bool Running();
    bool PassLoopEnds();
    float Position() const;
    float FinalPosition() const;
    void StartOnce();
    static void Call(const Callback& callback);

    const void* mTarget;
    double mDuration;
    double mDelayLeft = 0;
    double mElapsed = 0;  // in the current loop
    int64_t mCompletedLoops = 0;
    int mLoops = 1;
    LoopType mLoopType = LoopType::Restart;
    Ease mEase = Ease::Unset;
    bool mUnscaled = false;
    bool mLinked = false;
    bool mStarted = false;
    bool mActive = true;
    std::weak_ptr<void> mLink;
    // Held through shared pointers, so that a callback replacing itself while it runs is safe.
    Callback mOnUpdate;
    Callback mOnComplete;
};

}  // namespace vt
