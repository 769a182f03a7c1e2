#pragma once

#include "platform/engine/Component.h"

namespace vt {

class Button;
class SessionControls;

// The pause dialog of a run, shown by the HUD as the popup "GiveUp": back to the run, or give
// the run up. It keeps no state of its own.
class PopupGiveUp : public Component {
public:
    static constexpr const char* kPopupName = "GiveUp";

    // References set in the popup layout.
    Button* ButtonGiveUp = nullptr;
    Button* ButtonBack = nullptr;
    // The session, set in the scene.
    SessionControls* Session = nullptr;

protected:
    void Start() override;

private:
    void Back();
    void GiveUp();
};

}  // namespace vt
