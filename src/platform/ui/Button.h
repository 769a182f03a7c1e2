#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

// A UI element that the player clicks: a press and a release inside it, with it the topmost
// element under the finger both times (UiSystem decides). A click raises onClick and, when the
// button names a game event, sends that event with the button's object as the sender, so that a
// view's buttons can drive the flow graph without code. A button that is not interactable, not
// active, or inside a popup that is closing takes touches but is not clicked.
class Button : public Component {
public:
    Button() = default;
    explicit Button(std::string clickEvent) : mClickEvent(std::move(clickEvent)) {}

    Event<>& onClick() { return mOnClick; }

    bool interactable() const { return mInteractable; }
    void SetInteractable(bool value) { mInteractable = value; }
    // Interactable, active and enabled, and not in a closing popup.
    bool IsClickable() const;

    const std::string& clickEvent() const { return mClickEvent; }
    void SetClickEvent(std::string name) { mClickEvent = std::move(name); }

    // A screen's or dialog's main button: the one a confirm key presses (see
    // UiSystem::DefaultButton).
    bool isDefault() const { return mDefault; }
    void SetDefault(bool value) { mDefault = value; }

    // Whether a finger is holding the button down (for the pressed look).
    bool isPressed() const { return mPressCount > 0; }

    // Raises the click, as a finished press does; does nothing when the button is not clickable.
    void Click();

    // UiSystem side.
    void AddPress() { ++mPressCount; }
    void RemovePress() { mPressCount = mPressCount > 0 ? mPressCount - 1 : 0; }

private:
    Event<> mOnClick;
    std::string mClickEvent;
    bool mInteractable = true;
    bool mDefault = false;
    int mPressCount = 0;
};

}  // namespace vt
