/*
 * Turns passes and progress into score, combo and stars. Won and Continue both go through
 * SetProgress, where stars are awarded.
 */
#include "foundations/RunModel.h"

namespace vt {

float RunModel::StarThreshold(int star) {
    return 0.4f + 0.3f * static_cast<float>(star);
}

void RunModel::Reset() {
    mScore = 0;
    mCombo = 0;
    mDiamonds = 0;
    mNoteStartIndex = 0;
    mStars = 0;
    mProgress = 0;
}

void RunModel::Pass(bool perfect) {
    if (perfect) {
        ++mCombo;
        // Three perfect passes in a row add 1 + 2 + 3 = 6.
        mScore += mCombo;
    } else {
        mCombo = 0;
        mScore += 1;
    }
}

void RunModel::SetProgress(float progress) {
    if (progress == 0)
        mStars = 0;
    mProgress = progress;
    while (mStars < kStars && mProgress >= StarThreshold(mStars))
        ++mStars;
}

void RunModel::Won() {
    mPercentCompleted = 1;
    SetProgress(1);
}

void RunModel::Continue(int note, float reached) {
    mNoteStartIndex = note;
    mCombo = 0;
    // Cleared first because SetProgress only adds stars, except at 0.
    mStars = 0;
    SetProgress(reached);
}

}  // namespace vt
