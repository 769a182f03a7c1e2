#pragma once

#include "platform/engine/Component.h"

namespace vt {

class Button;

// The question the back key asks on the main menu, the popup "Quit": quit the game, or stay.
// Progress is saved as it is made, so quitting loses nothing; the back key again, or staying,
// closes the question.
class PopupQuit : public Component {
public:
    static constexpr const char* kPopupName = "Quit";

    // References set in the layout.
    Button* ButtonQuit = nullptr;
    Button* ButtonStay = nullptr;

protected:
    void Start() override;
};

}  // namespace vt
