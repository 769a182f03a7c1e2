#include "screens/PopupGiveUp.h"

#include "platform/engine/Engine.h"
#include "platform/ui/PopupManager.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupGiveUp::Start() {
    ViewKit::BindClick(ButtonBack, *this, [this] { Back(); });
    ViewKit::BindClick(ButtonGiveUp, *this, [this] { GiveUp(); });
}

void PopupGiveUp::Back() {
    engine().Service<PopupManager>().Hide(kPopupName);
    if (Session)
        Session->Resume();
}

void PopupGiveUp::GiveUp() {
    engine().Service<PopupManager>().Hide(kPopupName);
    // Time runs again first, so that the lose delay of the give-up counts down.
    if (Session) {
        Session->Resume();
        Session->GiveUp();
    }
}

}  // namespace vt
