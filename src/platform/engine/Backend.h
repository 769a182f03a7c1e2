#pragma once

namespace vt {

class Engine;

// What stands between the engine and the machine: the clock, input and window events, drawing.
// The headless backend runs on a virtual clock with scripted input; the SDL backend opens a window.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void Attach(Engine& /*engine*/) {}
    // Feeds this frame's input and window events to the engine's Input; returns the real length of
    // the frame that is starting, in seconds.
    virtual double BeginFrame(Engine& engine) = 0;
    virtual void Render(Engine& /*engine*/) {}
    // Waits for the frame's slot (frame-rate pacing); the headless clock just moves on.
    virtual void EndFrame(Engine& /*engine*/) {}
    // The backend's clock in seconds: the monotonic clock (CLOCK_MONOTONIC, which other programs
    // read too) on a real backend, the virtual clock headless. The audio output's timestamps are
    // on it.
    virtual double Now() const = 0;
    // When the last frame drawn was shown, on the same clock (headless: the end of the frame, the
    // moment its picture stands for).
    virtual double PresentedAt() const = 0;
};

}  // namespace vt
