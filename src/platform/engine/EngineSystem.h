#pragma once

namespace vt {

// The points of a frame, in order. Systems of the platform layer (tweens, audio, UI, rendering)
// hook into the frame here without the engine knowing them.
enum class FramePhase {
    Input,         // after the backend has fed input and window events
    BeforeUpdate,  // after the physics steps, before Update
    AfterUpdate,   // after every Update
    Tweens,        // after the step routines
    Render,
    EndOfFrame,  // after the end-of-frame routines
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnPhase(FramePhase phase) = 0;
};

}  // namespace vt
