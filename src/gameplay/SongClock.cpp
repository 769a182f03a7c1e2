#include "gameplay/SongClock.h"

#include <algorithm>
#include <cmath>

namespace vt {

void SongClock::Start(double songTime, double engineTime) {
    Restart(songTime, engineTime, 1);
    mHolding = false;
}

double SongClock::At(double engineTime) const {
    return mSongTime + (engineTime - mEngineTime) * mRate;
}

void SongClock::Follow(double heardSongTime, double engineTime) {
    const double now = At(engineTime);
    const double error = heardSongTime - now;
    if (error > kResyncSeconds) {
        // Behind the sound: the obstacles go where the sound is at once.
        ++mResyncs;
        mHolding = false;
        Restart(heardSongTime, engineTime, 1);
        return;
    }
    // Ahead of the sound (it stalled, or now comes later): wait for it, until it has caught up.
    if (error < -kResyncSeconds || (mHolding && error < 0)) {
        if (!mHolding)
            ++mResyncs;
        mHolding = true;
        Restart(now, engineTime, 0);
        return;
    }
    mHolding = false;
    if (std::abs(error) < kDeadBand) {
        Restart(now, engineTime, 1);
        return;
    }
    const double change = std::clamp(error * kGain, -kMostRateChange, kMostRateChange);
    Restart(now, engineTime, 1 + change);
}

void SongClock::Restart(double songTime, double engineTime, double rate) {
    mSongTime = songTime;
    mEngineTime = engineTime;
    mRate = rate;
}

}  // namespace vt
