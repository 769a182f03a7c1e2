#pragma once

#include <map>
#include <vector>

#include "platform/backend/headless/HeadlessAudioDevice.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Input.h"

namespace vt {

// The backend without a window or sound card: a virtual clock that advances by a fixed frame
// time, and input scripted by the test or the autoplay rider. Deterministic for a given seed.
// Script calls take effect at the next frame's input step; a finger stays down until lifted.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : mFrameSeconds(frameSeconds) {}

    double frameSeconds() const { return mFrameSeconds; }
    void SetFrameSeconds(double seconds) { mFrameSeconds = seconds; }
    double clock() const { return mClock; }  // virtual seconds since start
    // Takes the mixer's samples in step with the clock, at the start of each frame.
    HeadlessAudioDevice& audio() { return mAudio; }

    // Scripted input.
    void TouchDown(Vector2 position, int fingerId = 0);
    void TouchMove(Vector2 position, int fingerId = 0);
    void TouchUp(int fingerId = 0);
    void PressKey(KeyCode key);  // down and up within the next frame
    void PressBack() { PressKey(KeyCode::Escape); }

    double BeginFrame(Engine& engine) override;
    void EndFrame(Engine& engine) override;

private:
    struct Finger {
        Vector2 position;
        bool down;
    };

    double mFrameSeconds;
    double mClock = 0;
    HeadlessAudioDevice mAudio;
    std::map<int, Finger> mFingers;
    std::vector<KeyCode> mPresses;
};

}  // namespace vt
