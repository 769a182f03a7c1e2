/*
 * Pauses a sound for an absence, looking again each frame until the return.
 */
#include "app/AwayPause.h"

#include "platform/audio/AudioSource.h"

namespace vt {

void AwayPause::Hold() {
    if (Source && Source->isPlaying()) {
        Source->Pause();
        // Only a sound found playing is marked, so one already silent stays silent.
        mHeld = true;
    }
}

void AwayPause::Update() {
    if (mAway)
        Hold();
}

void AwayPause::OnApplicationPause(bool paused) {
    mAway = paused;
    if (paused) {
        Hold();
        return;
    }
    if (mHeld && Source)
        Source->UnPause();
    mHeld = false;
}

}  // namespace vt
