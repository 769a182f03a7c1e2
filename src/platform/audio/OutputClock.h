#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/audio/AudioOutput.h"

namespace vt {

// Where an output's sound is, kept from what the output learns as it plays: the platform's own
// word where it gives one (a sound server's position and latency), else an estimate from the
// output's callbacks. A callback takes a buffer of frames while the output still holds some ahead
// of the listener, so at that moment the listener hears what was taken less what is held. One
// callback says that roughly (it runs late by however long its thread waited), many say it well:
// the estimate is a line through them, its place and slope pulled a little towards each one, so
// it neither jitters with the callbacks' scheduling nor drifts from the card's clock. A jump far
// off the line (a gap the output played after running dry, a stall) moves the line at once.
//
// A platform that reports nonsense (a latency over 2 s, a position that goes backwards) has that
// report set aside, with one log line for each kind; the estimate stands in. Callbacks that stop
// for a second are logged once too. Times are seconds of the backend's clock, frames are counted
// as the mixer counts them. Any thread may call it.
class OutputClock {
public:
    // Reports of a latency over this are nonsense.
    static constexpr double kLatencyLimit = 2.0;
    // Callbacks this far apart mean the output has stopped taking samples.
    static constexpr double kSilenceLimit = 1.0;
    // A measurement stands for this long before the estimate takes over again.
    static constexpr double kMeasurementLife = 0.5;

    explicit OutputClock(int frequency = 0) : mFrequency(frequency) {}

    void SetFrequency(int frequency);
    // A callback has taken frames up to taken (the mixer's count after it) at time now, while the
    // output holds held frames of them ahead of the listener (its buffer). True when it came so
    // long after the last one that what was held must have run out: an underrun.
    bool Callback(int64_t taken, int64_t held, double now);
    // The platform's word: the frame heard at time now, with its latency (seconds from taking a
    // frame to hearing it).
    void Measured(double frame, double now, double latency);
    // Forgets every callback and measurement: the output starts again (a device reopened).
    void Restart();

    // The latest timestamp: the platform's while it speaks sense, else the estimate; none before
    // the first callback. Logs once when callbacks stopped for a second before now.
    std::optional<AudioTimestamp> At(double now) const;
    // The latency of the latest good measurement, else the held frames of the last callback.
    double latency() const;

private:
    struct Line {
        double frame = 0;    // heard at seconds
        double seconds = 0;  // time of the last callback
        double rate = 0;     // frames a second
    };
    void Follow(double observed, double now);

    mutable std::mutex mMutex;
    int mFrequency = 0;
    bool mStarted = false;
    Line mLine;
    double mLastHeld = 0;  // frames
    std::optional<AudioTimestamp> mMeasured;
    double mMeasuredLatency = 0;
    mutable bool mSilenceLogged = false;
    bool mLatencyLogged = false;
    bool mBackwardsLogged = false;
};

}  // namespace vt
