#include "gameplay/FlashGate.h"

namespace vt {

bool FlashGate::TryFlash(double now) {
    if (!mReduced)
        return true;
    if (mFlashed && now >= mLast) {
        // Lights switched on together (a perfect pass lights them all) are one flash.
        if (now == mLast)
            return true;
        if (now - mLast < kMinInterval)
            return false;
    }
    mFlashed = true;
    mLast = now;
    return true;
}

}  // namespace vt
