#pragma once

namespace vt {

class PopupLoading;
class Transform;

// The ad-wait popup "Loading": a spinner while the rewarded video is on its way, or the message
// that no video can be shown with a CLOSE button. The back key closes it.
class AdWaitPopupView {
public:
    static PopupLoading& Build(Transform& parent);

    static constexpr int kSpinnerDots = 8;
};

}  // namespace vt
