#pragma once

namespace vt {

// Keeps the frame loop to the frame rate the game asks for when nothing else does (vertical
// sync off, or a driver without a display): frames are due at a steady period from an anchor;
// a frame that overran by more than a whole period moves the anchor to now instead of rushing
// the next frames to catch up. Times are seconds on any steady clock.
class FramePacer {
public:
    // How long to wait at the end of the frame that ends now; 0 for no rate (0 or less).
    double SecondsToWait(double now, double framesPerSecond);
    void Reset() { mStarted = false; }

private:
    double mDue = 0;  // when the frame that ends now was due to end
    bool mStarted = false;
};

}  // namespace vt
