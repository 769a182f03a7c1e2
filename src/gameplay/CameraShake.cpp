#include "gameplay/CameraShake.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vt {
namespace {

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

void CameraShake::Shake() {
    if (!mRest)
        mRest = transform().localPosition();
    mElapsed = 0;
}

void CameraShake::Update() {
    if (!mRest)
        return;
    mElapsed += time().deltaTime();
    if (mElapsed >= kSeconds) {
        transform().SetLocalPosition(*mRest);
        mRest.reset();
        return;
    }
    // The swings shrink to nothing by the end, so the last one lands on the resting place.
    const float left = 1 - mElapsed / kSeconds;
    const float phase = kTwoPi * kSwingsASecond * mElapsed;
    const Vector3 offset{std::sin(phase), 0.5f * std::sin(1.7f * phase), 0};
    transform().SetLocalPosition(*mRest + offset * (kAmplitude * left * left));
}

}  // namespace vt
