#include "screens/PopupLoading.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupManager.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupLoading::OnEnable() {
    ViewKit::Show(LoadingIcon, true);
    if (ButtonClose)
        ViewKit::Show(&ButtonClose->gameObject(), false);
    ViewKit::Show(LoadingMessage, false);
}

void PopupLoading::Start() {
    ViewKit::BindClick(ButtonClose, *this,
                       [this] { engine().Service<PopupManager>().Hide(kPopupName); });
}

void PopupLoading::ShowError() {
    ViewKit::Show(LoadingIcon, false);
    if (ButtonClose)
        ViewKit::Show(&ButtonClose->gameObject(), true);
    ViewKit::Show(LoadingMessage, true);
}

void PopupLoading::Update() {
    if (LoadingIcon)
        LoadingIcon->transform().Rotate({0, 0, kSpinDegreesPerFrame}, Space::Self);
}

}  // namespace vt
