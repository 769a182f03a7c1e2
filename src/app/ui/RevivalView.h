#pragma once

namespace vt {

class Revival;
class Transform;

// The revival offer over the wrecked road: "OUT OF LIVES", the run's completion counting up on
// its bar, and the offer to continue by watching a video with the countdown bar under it, or
// the no-thanks button. The two buttons raise "revival_click" and "revival_no_thanks".
class RevivalView {
public:
    static Revival& Build(Transform& parent);
};

}  // namespace vt
