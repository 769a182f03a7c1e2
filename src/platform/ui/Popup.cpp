/*
 * Derives a dialog's fade and scale from one number, mOpen, which a tween moves between 0 and 1.
 * Show and Hide both start from its present value, so reversing halfway does not jump.
 * PopupManager is told when either begins, not when the animation ends, and OnDisable brings
 * everything back to rest however the object was deactivated.
 */
#include "platform/ui/Popup.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/PopupManager.h"

namespace vt {

void Popup::Awake() {
    mRestScale = transform().localScale();
    if (!mVisible)
        gameObject().SetActive(false);
}

void Popup::Show() {
    StopAnimation();
    mClosing = false;
    // Set before the activation, because Awake may run inside it and would deactivate a popup that
    // is not marked visible.
    mVisible = true;
    gameObject().SetActive(true);
    engine().Service<PopupManager>().OnShown(*this);
    Apply(mOpen);
    // Only the remaining part is timed: reopened at 0.4, the popup takes 0.25 * 0.6 = 0.15
    // seconds.
    Animate(1, kShowSeconds * (1 - mOpen), nullptr);
}

bool Popup::Hide() {
    if (!mVisible)
        return false;
    // Cleared first, so that Forget, reached through OnDisable when the hide finishes, does not
    // notify the manager again.
    mVisible = false;
    mClosing = true;
    engine().Service<PopupManager>().OnHidden(*this);
    StopAnimation();
    Animate(0, kHideSeconds * mOpen, &Popup::FinishHide);
    return true;
}

void Popup::Animate(float target, float seconds, void (Popup::*done)()) {
    if (seconds <= 0 || target == mOpen) {
        Apply(target);
        if (done)
            (this->*done)();
        return;
    }
    mAnimation = engine()
                     .Service<TweenManager>()
                     .Value(
                         mOpen, target, seconds, [this](float open) { Apply(open); }, this)
                     .SetEase(Ease::Linear)
                     .SetUpdate(true)
                     .SetLink(gameObject().lifetime());
    if (done) {
        mAnimation.OnComplete([this, done] {
            // The handle is dropped before done runs: FinishHide deactivates the object, and
            // OnDisable would otherwise kill this tween from within its own completion.
            mAnimation = Tween();
            (this->*done)();
        });
    }
}

void Popup::Apply(float openFraction) {
    mOpen = std::clamp(openFraction, 0.0f, 1.0f);
    mAlpha = mOpen;
    // The back-ease overshoots a little past full size as the popup opens.
    const float grow = kHiddenScale + (1 - kHiddenScale) * Evaluate(Ease::OutBack, mOpen);
    transform().SetLocalScale({mRestScale.x * grow, mRestScale.y * grow, mRestScale.z});
}

void Popup::FinishHide() {
    mClosing = false;
    gameObject().SetActive(false);
}

void Popup::StopAnimation() {
    Tween running = mAnimation;
    mAnimation = Tween();
    running.Kill();
}

void Popup::OnDisable() {
    // Deactivated by its own hide, or by a view hidden around it: either way no longer up.
    Forget();
    StopAnimation();
    mClosing = false;
    // Back to fully hidden, so the next Show plays its whole animation.
    mOpen = 0;
    mAlpha = 1;
    transform().SetLocalScale(mRestScale);
}

void Popup::OnDestroy() {
    Forget();
}

void Popup::Forget() {
    if (mVisible) {
        mVisible = false;
        engine().Service<PopupManager>().OnHidden(*this);
    }
}

}  // namespace vt
