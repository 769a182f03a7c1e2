/*
 * Merges the backend's reports into one frame's state. BeginFrame puts the last state aside, the
 * Feed calls gather what happened, and EndFeed works out keys, buttons, touches and the pointer
 * from it. Fingers must be fed between the two, since EndFeed cancels each known finger not
 * reported since BeginFrame.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <cmath>

namespace vt {

void Input::BeginFrame() {
    mKeysBefore = mKeys;
    mKeyPressed = {};
    mPadBefore = mPad;
    mPadPressed = {};
    mWheel = {0, 0};
    mPointerWasDown = mPointerDown;
    mTouches.clear();
    // A finger lifted last frame is forgotten only now; if its id comes down again, that touch is
    // Began.
    std::erase_if(mFingers, [](const Finger& finger) { return !finger.down; });
    for (Finger& finger : mFingers)
        finger.seen = false;
}

void Input::FeedFinger(int fingerId, Vector2 position, bool down) {
    auto known = std::find_if(mFingers.begin(), mFingers.end(),
                              [fingerId](const Finger& finger) { return finger.id == fingerId; });
    Touch touch;
    touch.fingerId = fingerId;
    touch.position = position;
    if (known == mFingers.end()) {
        if (!down)
            return;  // lifted without ever being down: nothing happened
        touch.phase = TouchPhase::Began;
        mFingers.push_back({fingerId, position, true, true});
    } else {
        touch.deltaPosition = position - known->position;
        if (!down) {
            touch.phase = TouchPhase::Ended;
        } else if (touch.deltaPosition != Vector2(0, 0)) {
            touch.phase = TouchPhase::Moved;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        known->position = position;
        known->down = down;
        known->seen = true;
    }
    // Without multi-touch a further finger adds no touch, but its record above is still updated,
    // so later movement is measured from its latest place.
    if (!mMultiTouch && !mTouches.empty())
        return;
    mTouches.push_back(touch);
}

void Input::FeedPadAxis(PadAxis axis, float value) {
    // A damaged report (not a number) counts as the stick at rest.
    mAxes[Index(axis)] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void Input::EndFeed() {
    mFirstPressTime = mPressTimeFed;
    mPressTimeFed.reset();
    // A finger the backend no longer reports was lost (window focus, device): cancel it.
    for (Finger& finger : mFingers) {
        if (!finger.seen) {
            mTouches.push_back({finger.id, finger.position, {0, 0}, TouchPhase::Canceled});
            finger.down = false;
        }
    }
    // A key tapped between two frames is pressed but no longer held: down this frame, up in the
    // next.
    for (size_t i = 0; i < mKeys.size(); ++i)
        mKeys[i] = mKeysHeld[i] || mKeyPressed[i];
    for (size_t i = 0; i < mPad.size(); ++i)
        mPad[i] = mPadHeld[i] || mPadPressed[i];
    // The first touch still down carries the pointer; with none left, an ending touch sets the
    // place of the release.
    const auto first = std::find_if(mTouches.begin(), mTouches.end(), [](const Touch& touch) {
        return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    });
    mPointerDown = first != mTouches.end();
    if (mPointerDown) {
        mPointerPosition = first->position;
    } else if (!mTouches.empty()) {
        mPointerPosition = mTouches.front().position;
    }
}

}  // namespace vt
