/*
 * Times the current animation state; triggering the same name again does not restart the clock.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Time.h"

namespace vt {

void Animator::Update() {
    if (mState != mLastState) {
        mLastState = mState;
        mStateTime = 0;
    }
    mStateTime += time().deltaTime();
}

}  // namespace vt
