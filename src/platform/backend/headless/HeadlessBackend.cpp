/*
 * Turns script calls into engine input on a clock that moves by one fixed step per frame. The
 * calls only change members; BeginFrame passes that state to the engine's Input, then clears what
 * lasts a single frame: queued presses, lifted fingers and wheel turns. EndFrame then moves the
 * clock, so each BeginFrame needs its EndFrame or virtual time stands still.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

namespace vt {

void HeadlessBackend::TouchDown(Vector2 position, int fingerId) {
    mFingers[fingerId] = {position, true};
}

void HeadlessBackend::TouchMove(Vector2 position, int fingerId) {
    auto finger = mFingers.find(fingerId);
    // A move for an id with no entry is dropped, so it cannot create a touch.
    if (finger != mFingers.end())
        finger->second.position = position;
}

void HeadlessBackend::TouchUp(int fingerId) {
    auto finger = mFingers.find(fingerId);
    if (finger != mFingers.end())
        finger->second.down = false;
}

void HeadlessBackend::PressKey(KeyCode key) {
    mPresses.push_back(key);
}

void HeadlessBackend::PressKeyAt(KeyCode key, double atSeconds) {
    mPresses.push_back(key);
    // The presses of one frame share one time, the earliest: 2.0 then 1.5 gives 1.5.
    mPressAt = mPressAt ? std::min(*mPressAt, atSeconds) : atSeconds;
}

void HeadlessBackend::PressPadButton(PadButton button) {
    mPadPresses.push_back(button);
}

void HeadlessBackend::Attach(Engine& engine) {
    // The backend outlives the engine it drives: the engine only borrows the device.
    engine.SetService<AudioOutput>(std::shared_ptr<AudioOutput>(std::shared_ptr<void>(), &mAudio));
    engine.SetService<Rumble>(std::shared_ptr<Rumble>(std::shared_ptr<void>(), &mRumble));
}

double HeadlessBackend::BeginFrame(Engine& engine) {
    if (mHoldsForWorkers)
        engine.mainThread().WaitForPendingWork();
    // The songs' samples are workers' answers too: a run sounds the same however busy the
    // machine.
    engine.Service<Mixer>().SetWaitsForSamples(mHoldsForWorkers);
    mAudio.Advance(engine, mFrameSeconds);
    mNow = mClock + mFrameSeconds;
    Input& input = engine.input();
    for (auto it = mFingers.begin(); it != mFingers.end();) {
        input.FeedFinger(it->first, it->second.position, it->second.down);
        // A lifted finger stays in the map until its up state has been fed once; erase returns the
        // next iterator, which keeps the loop valid.
        it = it->second.down ? std::next(it) : mFingers.erase(it);
    }
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i)
        input.FeedKey(static_cast<KeyCode>(i), mKeys[i]);
    // Without PressKeyAt the presses carry mNow: with the clock at 1.0 and frames of 0.02 s, that
    // is 1.02.
    if (!mPresses.empty() || !mPadPresses.empty())
        input.FeedPressTime(mPressAt.value_or(mNow));
    mPressAt.reset();
    for (KeyCode key : mPresses)
        input.FeedKeyPress(key);
    mPresses.clear();
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        input.FeedPadButton(static_cast<PadButton>(i), mPadButtons[i]);
    for (PadButton button : mPadPresses)
        input.FeedPadButtonPress(button);
    mPadPresses.clear();
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i)
        input.FeedPadAxis(static_cast<PadAxis>(i), mAxes[i]);
    input.FeedWheel(mWheel);
    mWheel = {0, 0};
    return mFrameSeconds;
}

void HeadlessBackend::EndFrame(Engine& /*engine*/) {
    mClock += mFrameSeconds;
}

}  // namespace vt
