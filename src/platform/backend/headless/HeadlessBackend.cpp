#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/engine/Engine.h"

namespace vt {

void HeadlessBackend::TouchDown(Vector2 position, int fingerId) {
    mFingers[fingerId] = {position, true};
}

void HeadlessBackend::TouchMove(Vector2 position, int fingerId) {
    auto finger = mFingers.find(fingerId);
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

double HeadlessBackend::BeginFrame(Engine& engine) {
    if (mHoldsForWorkers)
        engine.mainThread().WaitForPendingWork();
    mAudio.Advance(engine, mFrameSeconds);
    Input& input = engine.input();
    for (auto it = mFingers.begin(); it != mFingers.end();) {
        input.FeedFinger(it->first, it->second.position, it->second.down);
        it = it->second.down ? std::next(it) : mFingers.erase(it);
    }
    for (KeyCode key : mPresses)
        input.FeedKeyPress(key);
    mPresses.clear();
    return mFrameSeconds;
}

void HeadlessBackend::EndFrame(Engine& /*engine*/) {
    mClock += mFrameSeconds;
}

}  // namespace vt
