/*
 * Follows each finger from touch-down to lift and turns it into a button click or a scroll drag.
 * Begin stores what lies under the finger in a Press, Move may turn that into a drag, and End
 * clicks if the same button is still on top. Release then gives back the hold that Begin took with
 * AddPress.
 */
#include "platform/ui/UiInput.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiSystem.h"

namespace vt {

void UiInput::HandleTouches() {
    for (const Touch& touch : mEngine.input().touches()) {
        if (touch.phase == TouchPhase::Began) {
            Begin(touch);
            continue;
        }
        auto found = mPresses.find(touch.fingerId);
        if (found == mPresses.end())
            continue;
        if (touch.phase == TouchPhase::Ended) {
            End(found->second, touch);
        } else if (touch.phase != TouchPhase::Canceled) {
            Move(found->second, touch);
            continue;
        }
        // Comes after End, which needs the button that Release clears. The click may have
        // destroyed the button, hence the lifetime check in LiveButton.
        Release(found->second);
        mPresses.erase(found);
    }
}

void UiInput::Begin(const Touch& touch) {
    // A finger that begins again without having ended would otherwise leave its old button held
    // when the entry is overwritten.
    if (auto old = mPresses.find(touch.fingerId); old != mPresses.end())
        Release(old->second);
    Press press;
    press.start = touch.position;
    if (RectTransform* target = mSystem.RaycastAt(touch.position)) {
        GameObject& object = target->gameObject();
        if (Button* button = UiSystem::ButtonOf(target)) {
            press.button = button;
            press.buttonLife = button->gameObject().lifetime();
            button->AddPress();
        }
        if (auto* list = object.GetComponentInParent<ScrollList>();
            list && list->isActiveAndEnabled()) {
            press.list = list;
            press.listLife = list->gameObject().lifetime();
        }
    }
    mPresses[touch.fingerId] = std::move(press);
}

void UiInput::Move(Press& press, const Touch& touch) {
    if (!press.list || press.listLife.expired())
        return;
    const float scale = mSystem.scaleFactor();
    // Touches are in pixels: at a scale of 0.5 the 24 units are 12 pixels.
    if (!press.dragging && glm::length(touch.position - press.start) > kDragThreshold * scale) {
        press.dragging = true;
        Release(press);  // a drag is not a click
    }
    // The move that crosses the threshold scrolls too, but only by its own delta, not by the
    // distance since the start.
    if (press.dragging)
        press.list->ScrollBy(touch.deltaPosition.y / scale);
}

void UiInput::End(Press& press, const Touch& touch) {
    Button* button = LiveButton(press);
    if (!button || press.dragging || mSystem.ButtonAt(touch.position) != button)
        return;
    UiSystem::Click(*button);
}

Button* UiInput::LiveButton(const Press& press) {
    return press.button && !press.buttonLife.expired() ? press.button : nullptr;
}

void UiInput::Release(Press& press) {
    if (Button* button = LiveButton(press))
        button->RemovePress();
    // Makes a second Release of the same press do nothing.
    press.button = nullptr;
}

}  // namespace vt
