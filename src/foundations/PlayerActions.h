#pragma once

#include "platform/engine/EngineSystem.h"

namespace vt {

class Engine;
class Input;

// What the player asks of the game this frame, whatever they ask it with. The engine's input
// says which keys, controller buttons and sticks are down and how far the wheel turned; this
// turns them into the game's actions, once per frame as soon as the input has arrived, so that
// every reader sees the same:
// - steering: Left or A, Right or D, the d-pad steer while held (steerHeld); one let go within
//   kTapSeconds was a tap, a lane step (laneStep, in the frame it is let go). The left stick
//   steers by its tilt beyond kStickDeadZone (steerTilt), the further the faster.
// - a tap: Space, Return, the controller's A. It presses the main button of the popup or screen
//   on top (UiSystem::DefaultButton), as a tap on it would; with no such button it reaches the
//   game as tap() (it starts a ride that waits for a tap).
// - back: Escape (the device's back key) or the controller's B.
// - scrolling a list: the wheel's notches, Up and Down (and the d-pad's and the left stick's up
//   and down) by rows, Page Up and Page Down by pages. Held, a row repeats after kRepeatDelay,
//   then every kRepeatInterval. The stick counts as pushed beyond kStickPush and as let go only
//   under kStickRelease, so one push is one row however the stick wobbles.
// Reached through engine.Service<PlayerActions>().
class PlayerActions : public EngineSystem {
public:
    static constexpr float kRepeatDelay = 0.3f;
    static constexpr float kRepeatInterval = 0.12f;
    static constexpr float kStickPush = 0.5f;
    static constexpr float kStickRelease = 0.3f;
    // A steering press let go sooner than this was a tap (a quick press lasts 50 to 100 ms).
    static constexpr float kTapSeconds = 0.12f;
    static constexpr float kStickDeadZone = 0.15f;

    explicit PlayerActions(Engine& engine) : mEngine(engine) {}

    // -1 steering to the left, 1 to the right, 0 neither (or both at once).
    int steerHeld() const;
    // A steering tap let go this frame: -1 one lane to the left, 1 one to the right, 0 none.
    int laneStep() const;
    // The left stick's tilt sideways beyond its dead zone, -1 (left) to 1, 0 inside it.
    float steerTilt() const;
    // A tap that no button took.
    bool tap() const;
    bool back() const;
    // Rows to scroll down the list (negative: up).
    float scrollRows() const;
    // Pages to scroll down the list (negative: up).
    int scrollPages() const;

    void OnPhase(FramePhase phase) override;

private:
    // A direction held down: fires when pressed, then again at the repeat times while held.
    struct Repeater {
        bool held = false;
        float heldFor = 0;
        float nextAt = 0;
        bool Step(bool down, float dt);
    };
    // A steering direction held down: how long, and whether letting it go was a tap.
    struct Press {
        bool held = false;
        float heldFor = 0;
        bool Tapped(bool down, float dt);
    };
    // A stick's axis as two held directions, with hysteresis.
    struct StickHalf {
        bool pushed = false;
        bool Update(float value);
    };

    // Works the frame's actions out once; a reader before the input phase (an engine made in
    // the middle of a frame) gets them as well.
    void Refresh() const;
    void Compute();

    Engine& mEngine;
    long mFrame = -1;
    int mSteerHeld = 0;
    int mLaneStep = 0;
    float mSteerTilt = 0;
    bool mTap = false;
    bool mBack = false;
    float mScrollRows = 0;
    int mScrollPages = 0;
    Press mLeft, mRight;
    Repeater mUp, mDown;
    StickHalf mStickUp, mStickDown;
};

}  // namespace vt
