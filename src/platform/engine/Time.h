#pragma once

namespace vt {

// Frame time as the game sees it. Per-frame work reads the scaled frame time; the physics step
// has a fixed length and is paid out of an accumulator of scaled time, so pausing (time scale 0)
// freezes Update's frame time, the physics steps, tweens on scaled time and scaled waits alike.
class Time {
public:
    // Inside a physics step this is the step length, as in the physics callbacks.
    float deltaTime() const { return mInFixedStep ? mFixedDeltaTime : mDeltaTime; }
    float unscaledDeltaTime() const { return mUnscaledDeltaTime; }
    // The scaled time of the whole frame, also inside a physics step.
    float frameDeltaTime() const { return mDeltaTime; }
    float fixedDeltaTime() const { return mFixedDeltaTime; }
    float timeScale() const { return mTimeScale; }
    // Scaled seconds since start; inside a physics step, the time of that step.
    double time() const { return mInFixedStep ? mFixedTime : mTime; }
    double unscaledTime() const { return mUnscaledTime; }
    // Scaled seconds since start at this frame, also inside a physics step: the moment the
    // frame's picture stands for.
    double frameTime() const { return mTime; }
    double fixedTime() const { return mFixedTime; }
    // Frames begun so far: 1 during the first frame.
    long frameCount() const { return mFrameCount; }
    bool inFixedStep() const { return mInFixedStep; }

    void SetTimeScale(float scale) { mTimeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float step) { mFixedDeltaTime = step; }
    // A longer frame (a stall, a debugger) is cut to this, so physics never has to catch up
    // seconds at once.
    void SetMaximumDeltaTime(float seconds) { mMaximumDeltaTime = seconds; }

    // Engine side: start a frame of the given real length; returns how many physics steps the
    // scaled time of this frame pays for.
    int BeginFrame(double unscaledSeconds);
    void BeginFixedStep();
    void EndFixedStep();

private:
    float mDeltaTime = 0;
    float mUnscaledDeltaTime = 0;
    float mFixedDeltaTime = 1.0f / 120.0f;
    float mMaximumDeltaTime = 1.0f / 3.0f;
    float mTimeScale = 1;
    double mTime = 0;
    double mUnscaledTime = 0;
    double mFixedTime = 0;
    double mAccumulator = 0;
    long mFrameCount = 0;
    bool mInFixedStep = false;
};

}  // namespace vt
