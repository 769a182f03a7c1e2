#pragma once

#include "platform/engine/Rumble.h"

namespace vt {

// Rumbles every game controller (or plain joystick) that the game has open, through SDL2's
// rumble; a device without a rumble motor, or none at all, is left alone. It opens nothing
// itself: the controls open the controllers, and a rumble reaches whichever are open.
class SdlRumble : public Rumble {
public:
    void Play(float strength, double seconds) override;
};

}  // namespace vt
