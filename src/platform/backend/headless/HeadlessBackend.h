#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/headless/HeadlessAudioDevice.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Input.h"
#include "platform/engine/RecordingRumble.h"

namespace vt {

// The backend without a window or sound card: a virtual clock that advances by a fixed frame
// time, and input scripted by the test or the autoplay rider. Deterministic for a given seed:
// before a frame starts, the clock waits for every answer that platform workers owe the game
// (decodes, transfers, file reads; see PendingWork), so each one arrives in the frame after it was
// asked for however fast or busy the machine is, and no game time passes while a song decodes.
// Script calls take effect at the next frame's input step; a finger stays down until lifted, a
// held key or controller button until released, a stick where it was put.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : mFrameSeconds(frameSeconds) {}

    double frameSeconds() const { return mFrameSeconds; }
    void SetFrameSeconds(double seconds) { mFrameSeconds = seconds; }
    double clock() const { return mClock; }  // virtual seconds since start
    // On by default. Off, frames run on while workers are busy, as on a real clock: for tests of
    // what a request shows while its bytes are still on their way.
    bool holdsForWorkers() const { return mHoldsForWorkers; }
    void SetHoldsForWorkers(bool hold) { mHoldsForWorkers = hold; }
    // Takes the mixer's samples in step with the clock, at the start of each frame.
    HeadlessAudioDevice& audio() { return mAudio; }
    // What the game asked the controller to rumble.
    RecordingRumble& rumble() { return mRumble; }

    // Scripted input.
    void TouchDown(Vector2 position, int fingerId = 0);
    void TouchMove(Vector2 position, int fingerId = 0);
    void TouchUp(int fingerId = 0);
    void PressKey(KeyCode key);  // down and up within the next frame
    // A press whose event came at a moment of the virtual clock (between frames, as a real one
    // does), seen in the next frame.
    void PressKeyAt(KeyCode key, double atSeconds);
    void PressBack() { PressKey(KeyCode::Escape); }
    void HoldKey(KeyCode key, bool down = true) { mKeys[static_cast<int>(key)] = down; }
    void ReleaseKey(KeyCode key) { HoldKey(key, false); }
    void PressPadButton(PadButton button);  // down and up within the next frame
    void HoldPadButton(PadButton button, bool down = true) {
        mPadButtons[static_cast<int>(button)] = down;
    }
    void ReleasePadButton(PadButton button) { HoldPadButton(button, false); }
    void SetPadAxis(PadAxis axis, float value) { mAxes[static_cast<int>(axis)] = value; }
    // Turns the wheel in the next frame (notches; y positive away from the player).
    void TurnWheel(Vector2 notches) { mWheel += notches; }

    // Installs the device as the engine's audio output, and the recording rumble.
    void Attach(Engine& engine) override;
    double BeginFrame(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    // The virtual clock as a real one would read while the frame runs: its time has passed (the
    // device has taken its samples). The last frame was shown when it ended.
    double Now() const override { return mNow; }
    double PresentedAt() const override { return mClock; }

private:
    struct Finger {
        Vector2 position;
        bool down;
    };

    double mFrameSeconds;
    double mClock = 0;
    double mNow = 0;
    bool mHoldsForWorkers = true;
    HeadlessAudioDevice mAudio;
    RecordingRumble mRumble;
    std::map<int, Finger> mFingers;
    std::vector<KeyCode> mPresses;
    std::optional<double> mPressAt;
    std::vector<PadButton> mPadPresses;
    std::array<bool, static_cast<int>(KeyCode::Count)> mKeys{};
    std::array<bool, static_cast<int>(PadButton::Count)> mPadButtons{};
    std::array<float, static_cast<int>(PadAxis::Count)> mAxes{};
    Vector2 mWheel{0, 0};
};

}  // namespace vt
