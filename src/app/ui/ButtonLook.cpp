/*
 * Repaints the panel from the button's state every frame, so a colour set directly on the panel
 * does not last.
 */
#include "app/ui/ButtonLook.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vt {

void ButtonLook::Update() {
    if (!Target || !Panel)
        return;
    Color color = Target->isPressed() ? Pressed : Normal;
    if (!Target->interactable())
        color.a *= 0.4f;
    Panel->SetColor(color);
}

}  // namespace vt
