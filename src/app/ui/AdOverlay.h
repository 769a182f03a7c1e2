#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vt {

class GameObject;
class Text;
class Transform;

// The picture of the desktop's stand-in ad network: while it shows an interstitial or a rewarded
// video, a full-screen panel over everything says so and counts the seconds down. The panel
// takes every touch, as a real ad would. Put it on an object that stays active; it shows and
// hides its Screen.
class AdOverlay : public Component {
public:
    GameObject* Screen = nullptr;
    Text* Caption = nullptr;
    Text* Kind = nullptr;

    // The overlay with its screen, hidden until an ad shows; made last, so it lies over
    // everything.
    static AdOverlay& Build(Transform& parent);
    // "AD — a stand-in video, 3s left" for 2.2 seconds left.
    static std::string CaptionText(float secondsLeft);

protected:
    void Update() override;
};

}  // namespace vt
