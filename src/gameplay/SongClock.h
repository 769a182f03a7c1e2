#pragma once

namespace vt {

// The clock the obstacles run on: the song time the picture stands for, as a function of the
// engine's scaled time (so pausing, time scale 0, stops it). Each frame the scheduler tells it
// where the song is heard (Follow), and it bends towards that: a small error is taken out by a
// change of speed of at most kMostRateChange, never a jump, so the road never visibly lurches; an
// error over kResyncSeconds (a stall of the game, an underrun, a sleep, a frame over the engine's
// longest) is not worth seconds of wrong speed: a clock behind the sound jumps to it, and one
// ahead of it stands still until the sound has caught up, since the obstacles cannot run back.
// Between two calls the clock runs on at the speed it was given, also through the physics steps
// of the next frame.
class SongClock {
public:
    // At most this much faster or slower than the sound, so a steady error of 10 ms is gone within
    // a second and the obstacles' speed never visibly changes.
    static constexpr double kMostRateChange = 0.03;
    // The share of the error taken out per second while following.
    static constexpr double kGain = 3.0;
    // Errors beyond this are a resync, not a correction.
    static constexpr double kResyncSeconds = 0.05;
    // Errors below this are left alone (the sample-exact headless clock stays exact).
    static constexpr double kDeadBand = 0.0005;

    // The clock reads songTime at engineTime and runs at the engine's speed.
    void Start(double songTime, double engineTime);
    // The song time at an engine time.
    double At(double engineTime) const;
    // Bends the clock towards the song time heard at engineTime, from that moment on.
    void Follow(double heardSongTime, double engineTime);

    double rate() const { return mRate; }
    // Jumps and holds since the start: how often the clock had to give up following.
    int resyncs() const { return mResyncs; }

private:
    void Restart(double songTime, double engineTime, double rate);

    double mSongTime = 0;  // at mEngineTime
    double mEngineTime = 0;
    double mRate = 1;
    bool mHolding = false;
    int mResyncs = 0;
};

}  // namespace vt
