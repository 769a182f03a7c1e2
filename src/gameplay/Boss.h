#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

class Animator;
class GameObject;
class ParticleSystem;
class Transform;

// The enemy of a song's second half. It waits behind the rider until the scheduler has placed
// half of the notes, then overtakes the rider and settles ahead of it on the centre line; only
// then may notes become attack rings. For each ring it charges, turns towards the spot the ring
// marks, drifts to the far side of the road and fires a projectile that lands on the ring's beat.
// The damage is the ring's own collider; the boss is its look and sound.
class Boss : public Component {
public:
    enum class STATE { NONE = 0, INIT = 1, CONTINUE = 2, APPEAR = 3, ATTACK = 4 };

    // Set in the scene.
    GameObject* ControlGroup = nullptr;  // the body; it bobs for as long as the boss exists
    ParticleSystem* PSCharge = nullptr;
    ParticleSystem* PSFire = nullptr;  // the projectile; its object carries the attack sound

    // isContinue: the run goes on after a revival and the boss stays where it was. The target
    // (the rider) is not used.
    void Init(Transform* target, bool isContinue);
    void Appear();
    bool CanAttack() const { return mState == STATE::ATTACK; }
    void Charge(Vector3 target, int lane);
    void Attack(int lane);
    void AttackSound();
    void SetState(STATE state);
    void SetAnimation(const std::string& animation);

    STATE state() const { return mState; }
    const Vector3& target() const { return mTarget; }
    int targetLane() const { return mTargetLane; }

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateAppear(float dt);
    void UpdateAttack(float dt);

    Animator* mAnimator = nullptr;
    STATE mState = STATE::NONE;
    Vector3 mTarget{0, 0, 0};
    int mTargetLane = 0;
};

}  // namespace vt
