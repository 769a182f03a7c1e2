#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace vt {

// A dialog shown over the views by its name ("GiveUp", "Loading") through PopupManager. Showing
// activates the object and grows and fades it in; hiding shrinks and fades it out, then
// deactivates it. Both animations run on unscaled time, so a popup opened while the game is
// paused (time scale 0) still opens. The popup counts as visible from its Show until its Hide
// (or until its object is deactivated some other way); a closing popup's buttons are not clicked.
// A popup starts hidden: its object is deactivated when it wakes unless it is being shown.
// hideOnBack says whether the back key closes it while it is the last shown popup.
class Popup : public Component {
public:
    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kHideSeconds = 0.2f;
    static constexpr float kHiddenScale = 0.8f;

    explicit Popup(std::string popupName, bool hideOnBack = true)
        : mName(std::move(popupName)), mHideOnBack(hideOnBack) {}

    const std::string& popupName() const { return mName; }
    bool hideOnBack() const { return mHideOnBack; }
    void SetHideOnBack(bool value) { mHideOnBack = value; }

    void Show();
    // False when the popup was not visible.
    bool Hide();
    bool isVisible() const { return mVisible; }
    bool isClosing() const { return mClosing; }
    // The fade, 0..1, that the popup's elements are drawn with.
    float alpha() const { return mAlpha; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Moves the open fraction (0 hidden, 1 open) to target, then calls done.
    void Animate(float target, float seconds, void (Popup::*done)());
    void Apply(float openFraction);
    void FinishHide();
    void StopAnimation();
    void Forget();

    std::string mName;
    bool mHideOnBack;
    bool mVisible = false;
    bool mClosing = false;
    float mOpen = 0;  // 0 hidden .. 1 open, before easing
    float mAlpha = 1;
    Vector3 mRestScale{1, 1, 1};
    Tween mAnimation;
};

}  // namespace vt
