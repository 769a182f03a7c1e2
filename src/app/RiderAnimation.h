#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

class Animator;
class Transform;

// Moves the rider's animated bones by the state its animator was sent: "Run" tucks the body
// forward over the bars and bobs it with the road, "Idle" sits up and breathes. The ragdoll
// takes whatever pose this leaves at the moment of the crash.
class RiderAnimation : public Component {
public:
    explicit RiderAnimation(Transform& bones) : mBones(&bones) {}

protected:
    void Start() override;
    void Update() override;

private:
    Transform* mBones;
    Animator* mAnimator = nullptr;
    Vector3 mRest{0, 0, 0};
};

}  // namespace vt
