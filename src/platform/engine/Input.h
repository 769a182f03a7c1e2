#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"

namespace vt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are in screen pixels, origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    Escape,
    Space,
    Return,
    F11,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    A,
    D,
    Count
};

// The buttons of a game controller, named after their place on the usual layout: A is the
// bottom face button, B the right one.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// A game controller's sticks, each axis from -1 to 1: x positive to the right, y positive up.
enum class PadAxis { LeftX, LeftY, RightX, RightY, Count };

// What the player did this frame: touches, the primary pointer, keys, game controller buttons and
// sticks, and the mouse wheel. Escape stands for the device's back key. What any of it means is
// the game's business. The backends feed it once per frame; the game only reads it. With several
// controllers, a button is down when it is down on any of them and an axis is the one pushed
// furthest.
class Input {
public:
    int touchCount() const { return static_cast<int>(mTouches.size()); }
    const Touch& GetTouch(int index) const { return mTouches.at(index); }
    const std::vector<Touch>& touches() const { return mTouches; }

    Vector2 mousePosition() const { return mPointerPosition; }
    // The primary pointer (first touch or left mouse button); only button 0 exists.
    bool GetMouseButton(int button) const { return button == 0 && mPointerDown; }
    bool GetMouseButtonDown(int button) const {
        return button == 0 && mPointerDown && !mPointerWasDown;
    }
    bool GetMouseButtonUp(int button) const {
        return button == 0 && !mPointerDown && mPointerWasDown;
    }

    bool GetKey(KeyCode key) const { return mKeys[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return mKeys[Index(key)] && !mKeysBefore[Index(key)]; }
    bool backKeyDown() const { return GetKeyDown(KeyCode::Escape); }

    bool GetPadButton(PadButton button) const { return mPad[Index(button)]; }
    bool GetPadButtonDown(PadButton button) const {
        return mPad[Index(button)] && !mPadBefore[Index(button)];
    }
    float padAxis(PadAxis axis) const { return mAxes[Index(axis)]; }
    // The wheel's turn this frame in notches: y positive away from the player, x to the right.
    Vector2 wheelDelta() const { return mWheel; }

    // When the first press of this frame (a key, a controller button, the pointer or a finger
    // going down) happened, on the backend's clock; none when the backend does not tell. A press
    // comes some time before the frame that reads it.
    std::optional<double> firstPressTime() const { return mFirstPressTime; }

    bool multiTouchEnabled() const { return mMultiTouch; }
    void SetMultiTouchEnabled(bool enabled) { mMultiTouch = enabled; }

    // Backend side. BeginFrame keeps last frame's state for the "down this frame" tests; then the
    // backend reports every finger that is down (or just lifted) and every key held.
    void BeginFrame();
    // A finger at a position this frame; down false means it was lifted this frame.
    void FeedFinger(int fingerId, Vector2 position, bool down);
    void FeedKey(KeyCode key, bool down) { mKeysHeld[Index(key)] = down; }
    // A press and release within one frame still counts as a press this frame.
    void FeedKeyPress(KeyCode key) { mKeyPressed[Index(key)] = true; }
    void FeedPadButton(PadButton button, bool down) { mPadHeld[Index(button)] = down; }
    void FeedPadButtonPress(PadButton button) { mPadPressed[Index(button)] = true; }
    // Kept until fed again; values beyond -1..1 are cut to it.
    void FeedPadAxis(PadAxis axis, float value);
    // Adds to this frame's turn.
    void FeedWheel(Vector2 notches) { mWheel += notches; }
    // A press happened at this time of the backend's clock; the earliest of the frame is kept.
    void FeedPressTime(double seconds) {
        if (!mPressTimeFed || seconds < *mPressTimeFed)
            mPressTimeFed = seconds;
    }
    void EndFeed();

private:
    template <typename E>
    static int Index(E value) {
        return static_cast<int>(value);
    }
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    static constexpr int kPadButtons = static_cast<int>(PadButton::Count);

    struct Finger {
        int id;
        Vector2 position;
        bool down;
        bool seen;
    };

    std::vector<Touch> mTouches;
    std::vector<Finger> mFingers;  // fingers known from earlier frames
    Vector2 mPointerPosition{0, 0};
    bool mPointerDown = false;
    bool mPointerWasDown = false;
    bool mMultiTouch = true;
    std::array<bool, kKeys> mKeys{};
    std::array<bool, kKeys> mKeysBefore{};
    std::array<bool, kKeys> mKeysHeld{};
    std::array<bool, kKeys> mKeyPressed{};
    std::array<bool, kPadButtons> mPad{};
    std::array<bool, kPadButtons> mPadBefore{};
    std::array<bool, kPadButtons> mPadHeld{};
    std::array<bool, kPadButtons> mPadPressed{};
    std::array<float, static_cast<int>(PadAxis::Count)> mAxes{};
    Vector2 mWheel{0, 0};
    std::optional<double> mPressTimeFed;
    std::optional<double> mFirstPressTime;
};

}  // namespace vt
