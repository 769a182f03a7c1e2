#pragma once

namespace vt {

class PopupQuit;
class Transform;

// The layout of the quit question the back key asks on the menu: a panel with the question and
// its two answers, QUIT (the one the confirm keys press) and STAY.
class QuitPopupView {
public:
    static PopupQuit& Build(Transform& parent);
};

}  // namespace vt
