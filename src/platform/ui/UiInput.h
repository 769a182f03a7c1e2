#pragma once

#include <map>
#include <memory>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace vt {

class Button;
class Engine;
class ScrollList;
class UiSystem;

// Turns the frame's touches into clicks and scroll drags. Each finger is followed from the frame
// it touches down to the frame it lifts: a click is a press and a release on the same clickable
// button, topmost at both points; a finger that moves further than the drag threshold on a
// scroll list scrolls it instead and presses nothing. The mouse reaches the game as the first
// touch, so it is handled the same way.
class UiInput {
public:
    // How far a finger moves, in reference units, before a press becomes a scroll drag.
    static constexpr float kDragThreshold = 24;

    UiInput(Engine& engine, UiSystem& system) : mEngine(engine), mSystem(system) {}

    void HandleTouches();

private:
    struct Press {
        Button* button = nullptr;
        std::weak_ptr<void> buttonLife;
        ScrollList* list = nullptr;
        std::weak_ptr<void> listLife;
        Vector2 start{0, 0};
        bool dragging = false;
    };

    void Begin(const Touch& touch);
    void Move(Press& press, const Touch& touch);
    void End(Press& press, const Touch& touch);
    static Button* LiveButton(const Press& press);
    static void Release(Press& press);

    Engine& mEngine;
    UiSystem& mSystem;
    std::map<int, Press> mPresses;  // by finger
};

}  // namespace vt
