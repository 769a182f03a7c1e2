#pragma once

#include <array>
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

enum class KeyCode { Escape, Space, Return, F11, Count };

// What the player did this frame: touches, the primary pointer and keys. Escape stands for the
// device's back key. The backends feed it once per frame; the game only reads it.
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
    void EndFeed();

private:
    static int Index(KeyCode key) { return static_cast<int>(key); }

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
    std::array<bool, static_cast<int>(KeyCode::Count)> mKeys{};
    std::array<bool, static_cast<int>(KeyCode::Count)> mKeysBefore{};
    std::array<bool, static_cast<int>(KeyCode::Count)> mKeysHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> mKeyPressed{};
};

}  // namespace vt
