#pragma once

#include "platform/engine/Component.h"

namespace vt {

class AudioSource;

// Holds a sound while the player is away from the game (the window lost its focus, or the app
// went to the background) and plays it on from the same place when they come back: the menu's
// preview music. A sound that starts while they are away waits for them too.
class AwayPause : public Component {
public:
    AudioSource* Source = nullptr;

    bool away() const { return mAway; }

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void Hold();

    bool mAway = false;
    bool mHeld = false;
};

}  // namespace vt
