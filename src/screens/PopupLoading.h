#pragma once

#include "platform/engine/Component.h"

namespace vt {

class Button;
class GameObject;

// The ad-wait popup "Loading", between asking for a rewarded video and the video appearing: a
// spinner while waiting, or an error message with a close button when no video can be shown.
// It comes up waiting every time it is shown. Put it on the popup's own object.
class PopupLoading : public Component {
public:
    static constexpr const char* kPopupName = "Loading";
    // Per frame, not per second: the spinner turns while the game's time stands still.
    static constexpr float kSpinDegreesPerFrame = -5;

    // References set in the popup layout.
    GameObject* LoadingIcon = nullptr;
    GameObject* LoadingMessage = nullptr;
    Button* ButtonClose = nullptr;

    void ShowError();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Waiting: the spinner; otherwise the error message and the close button.
    void ShowState(bool waiting);
};

}  // namespace vt
