#include "platform/ui/Button.h"

#include "platform/engine/Engine.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Popup.h"

namespace vt {

bool Button::IsClickable() const {
    if (!mInteractable || !isActiveAndEnabled())
        return false;
    const Popup* popup = gameObject().GetComponentInParent<Popup>();
    return !popup || !popup->isClosing();
}

void Button::Click() {
    if (!IsClickable())
        return;
    // The handlers may switch the button off or rename its event; the event named when the
    // click happened still belongs to it.
    const std::string clickEvent = mClickEvent;
    mOnClick.Invoke();
    if (!clickEvent.empty())
        engine().Service<GameEventBus>().Send(clickEvent, &gameObject());
}

}  // namespace vt
