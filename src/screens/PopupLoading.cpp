/*
 * Switches the ad-wait popup between two looks: each showing begins with the spinner, and
 * ShowError swaps it for the message and close button until the popup is enabled again.
 */
#include "screens/PopupLoading.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupManager.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupLoading::OnEnable() {
    ShowState(true);
}

void PopupLoading::Start() {
    ViewKit::BindClick(ButtonClose, *this,
                       [this] { engine().Service<PopupManager>().Hide(kPopupName); });
}

void PopupLoading::ShowError() {
    ShowState(false);
}

void PopupLoading::ShowState(bool waiting) {
    ViewKit::Show(LoadingIcon, waiting);
    if (ButtonClose)
        ViewKit::Show(&ButtonClose->gameObject(), !waiting);
    ViewKit::Show(LoadingMessage, !waiting);
}

void PopupLoading::Update() {
    // At -5 degrees a frame, a full turn takes 72 frames.
    if (LoadingIcon)
        LoadingIcon->transform().Rotate({0, 0, kSpinDegreesPerFrame}, Space::Self);
}

}  // namespace vt
