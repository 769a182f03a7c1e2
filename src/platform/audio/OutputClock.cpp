#include "platform/audio/OutputClock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace vt {
namespace {

// How far the line moves towards each callback, and how much of that goes into its slope: a
// critically damped follower whose time constant is some twenty callbacks, so one callback's
// lateness moves it by a twentieth, and a card's clock a few hundred parts per million off keeps
// it no more than a fraction of a millisecond behind.
constexpr double kPlaceGain = 0.05;
constexpr double kRateGain = kPlaceGain * kPlaceGain / 2;
// A card's clock is never this far from its rate; a slope past it is the callbacks' jitter.
constexpr double kRateLimit = 0.005;
// A callback this far off the line (beyond two of its buffers) is a jump of the sound itself.
constexpr double kJumpSeconds = 0.03;
// A callback later than twice what the output held, and this, has let the output run dry.
constexpr double kUnderrunSlack = 0.005;
// A platform's position may stand still for a moment, but never go back more than this.
constexpr double kBackwardsSeconds = 0.001;

AudioTimestamp StampAt(double frame, double seconds, int frequency, bool measured) {
    const double whole = std::floor(frame);
    const double rest = frequency > 0 ? (frame - whole) / frequency : 0;
    return AudioTimestamp{static_cast<int64_t>(whole), seconds - rest, measured};
}

}  // namespace

void OutputClock::SetFrequency(int frequency) {
    std::lock_guard lock(mMutex);
    mFrequency = frequency;
    mLine.rate = frequency;
}

void OutputClock::Restart() {
    std::lock_guard lock(mMutex);
    mStarted = false;
    mMeasured.reset();
    mLastHeld = 0;
}

bool OutputClock::Callback(int64_t taken, int64_t held, double now) {
    std::lock_guard lock(mMutex);
    if (mFrequency <= 0)
        return false;
    const double observed = static_cast<double>(taken - std::max<int64_t>(held, 0));
    const double lastHeld = mLastHeld;
    mLastHeld = static_cast<double>(std::max<int64_t>(held, 0));
    if (!mStarted) {
        mStarted = true;
        mLine = {observed, now, static_cast<double>(mFrequency)};
        return false;
    }
    const double gap = now - mLine.seconds;
    Follow(observed, now);
    return gap > 2 * lastHeld / mFrequency + kUnderrunSlack;
}

void OutputClock::Follow(double observed, double now) {
    const double gap = std::max(now - mLine.seconds, 1e-4);
    const double predicted = mLine.frame + mLine.rate * gap;
    const double error = observed - predicted;
    const double jump = std::max(2 * mLastHeld, kJumpSeconds * mFrequency);
    mLine.seconds = now;
    if (std::abs(error) > jump) {
        mLine.frame = observed;
        return;
    }
    mLine.frame = predicted + kPlaceGain * error;
    const double nominal = mFrequency;
    mLine.rate = std::clamp(mLine.rate + kRateGain * error / gap, nominal * (1 - kRateLimit),
                            nominal * (1 + kRateLimit));
}

void OutputClock::Measured(double frame, double now, double latency) {
    std::lock_guard lock(mMutex);
    if (!std::isfinite(frame) || !std::isfinite(latency) || latency < 0 ||
        latency > kLatencyLimit) {
        if (!mLatencyLogged)
            Log::Warning("Audio output: the system reports a latency of " +
                         std::to_string(latency) + " s; its callbacks' timing is used instead");
        mLatencyLogged = true;
        return;
    }
    if (mMeasured && mFrequency > 0 &&
        frame < static_cast<double>(mMeasured->frame) - kBackwardsSeconds * mFrequency) {
        if (!mBackwardsLogged)
            Log::Warning("Audio output: the system's position went back from frame " +
                         std::to_string(mMeasured->frame) + " to " +
                         std::to_string(static_cast<int64_t>(frame)) +
                         "; its callbacks' timing is used instead");
        mBackwardsLogged = true;
        return;
    }
    mMeasured = StampAt(frame, now, mFrequency, true);
    mMeasuredLatency = latency;
}

std::optional<AudioTimestamp> OutputClock::At(double now) const {
    std::lock_guard lock(mMutex);
    if (mMeasured && now - mMeasured->seconds <= kMeasurementLife)
        return mMeasured;
    if (!mStarted || mFrequency <= 0)
        return std::nullopt;
    if (now - mLine.seconds > kSilenceLimit && !mSilenceLogged) {
        mSilenceLogged = true;
        Log::Warning("Audio output: no callback for " + std::to_string(now - mLine.seconds) +
                     " s; the sound is taken to stand where it was rendered");
    }
    return StampAt(mLine.frame + mLine.rate * (now - mLine.seconds), now, mFrequency, false);
}

double OutputClock::latency() const {
    std::lock_guard lock(mMutex);
    if (mMeasured)
        return mMeasuredLatency;
    return mFrequency > 0 ? mLastHeld / mFrequency : 0;
}

}  // namespace vt
