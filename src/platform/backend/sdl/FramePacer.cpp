/*
 * Steps a due time on by one period per frame: at 50 frames a second, mDue 1.00 and now 1.01 give
 * 0.01.
 */
#include "platform/backend/sdl/FramePacer.h"

namespace vt {

double FramePacer::SecondsToWait(double now, double framesPerSecond) {
    if (framesPerSecond <= 0) {
        mStarted = false;
        return 0;
    }
    const double period = 1.0 / framesPerSecond;
    const double due = mDue + period;
    if (!mStarted || now > due + period) {
        mStarted = true;
        mDue = now;
        return 0;
    }
    // Kept even when already past, so a slightly late frame shortens the next wait.
    mDue = due;
    return due > now ? due - now : 0;
}

}  // namespace vt
