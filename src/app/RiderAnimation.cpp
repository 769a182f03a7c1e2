#include "app/RiderAnimation.h"

#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vt {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Riding: a tuck of 8 degrees and a bob of 1.2 cm three times a second.
constexpr float kRunLean = 8;
constexpr float kRunBob = 0.012f;
constexpr float kRunRate = 3;
// Waiting: upright, breathing once every two seconds.
constexpr float kIdleBob = 0.004f;
constexpr float kIdleRate = 0.5f;

}  // namespace

void RiderAnimation::Start() {
    mAnimator = GetComponent<Animator>();
    mRest = mBones->localPosition();
}

void RiderAnimation::Update() {
    const bool running = mAnimator && mAnimator->state() == "Run";
    const float t = mAnimator ? mAnimator->stateTime() : 0;
    const float bob = running ? kRunBob * std::sin(kTwoPi * kRunRate * t)
                              : kIdleBob * std::sin(kTwoPi * kIdleRate * t);
    mBones->SetLocalPosition(mRest + Vector3(0, bob, 0));
    mBones->SetLocalEulerAngles({running ? kRunLean : 0, 0, 0});
}

}  // namespace vt
