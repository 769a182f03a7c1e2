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
};

}  // namespace vt
