#pragma once

namespace vt {

class PopupGiveUp;
class Transform;

// The pause dialog "GiveUp": the road darkened behind a panel that says "PAUSED", with RESUME
// and GIVE UP. The back key does not close it by itself: the HUD's back key resumes the run and
// hides it.
class GiveUpPopupView {
public:
    static PopupGiveUp& Build(Transform& parent);
};

}  // namespace vt
