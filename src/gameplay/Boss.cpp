/*
 * Moves the boss through its states and plays its attack effects. Init places it or leaves it
 * where it is, Appear releases it, and Update drives it forward until it reaches its front
 * position and enters ATTACK. Charge stores the target that both the aiming in UpdateAttack and
 * the shot in Attack read, so it has to come before Attack.
 */
#include "gameplay/Boss.h"

#include "foundations/Config.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"

namespace vt {
namespace {

constexpr float kBobHeight = 0.2f;
constexpr float kBobSeconds = 1;
constexpr float kOvertakeSpeed = 4;  // units per second

}  // namespace

void Boss::Start() {
    mAnimator = GetComponentInChildren<Animator>(true);
    if (ControlGroup) {
        // The bob works on ControlGroup's local height, while the rest of the class moves the
        // boss's own transform.
        engine()
            .Service<TweenManager>()
            .LocalMoveY(ControlGroup->transform(), kBobHeight, kBobSeconds)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    // Init has to come after Start: a state set earlier is lost here, and Appear ignores NONE.
    mState = STATE::NONE;
}

void Boss::Init(Transform* /*target*/, bool isContinue) {
    if (PSCharge)
        PSCharge->Stop();
    SetState(isContinue ? STATE::CONTINUE : STATE::INIT);
}

void Boss::Appear() {
    // A repeated call during APPEAR or ATTACK changes nothing, so the overtaking cannot start
    // twice.
    if (mState == STATE::INIT || mState == STATE::CONTINUE)
        mState = STATE::APPEAR;
}

void Boss::SetState(STATE state) {
    mState = state;
    switch (state) {
        case STATE::INIT: {
            SetAnimation("Idle");
            Transform& place = transform();
            place.SetEulerAngles({0, 0, 0});
            place.SetPosition({0, place.position().y, -Config::MonsterDistance});
            break;
        }
        case STATE::CONTINUE:
            // A continued run finds the boss where the last one left it.
            SetAnimation("Idle");
            break;
        case STATE::NONE:
        case STATE::APPEAR:
        case STATE::ATTACK:
            break;
    }
}

void Boss::SetAnimation(const std::string& animation) {
    if (mAnimator)
        mAnimator->SetTrigger(animation);
}

void Boss::Update() {
    const float dt = time().deltaTime();
    if (mState == STATE::APPEAR)
        UpdateAppear(dt);
    else if (mState == STATE::ATTACK)
        UpdateAttack(dt);
}

void Boss::UpdateAppear(float dt) {
    Transform& place = transform();
    const float front = 0.5f * Config::MonsterDistance;
    // From -MonsterDistance to half of it ahead is 1.5 distances: with a distance of 20, 30 units
    // at 4 per second take 7.5 seconds. A continued boss already at front goes to ATTACK at once.
    if (place.position().z < front) {
        place.Translate({0, 0, kOvertakeSpeed * dt}, Space::Self);
        return;
    }
    // Takes off the overshoot of the last step and any sideways offset.
    place.SetPosition({0, place.position().y, front});
    mState = STATE::ATTACK;
}

void Boss::UpdateAttack(float dt) {
    Transform& place = transform();
    place.LookAt(mTarget);
    // The boss keeps to the far side of the road from the lane it aims at.
    const float side = mTargetLane >= 0 ? 1.0f : -1.0f;
    const Vector3 at = place.position();
    // Lane 1 gives x = -2 lane distances and lane -1 gives +2; lane 0 counts as positive.
    const Vector3 goal{side * Config::LaneDistance * -2, at.y, at.z};
    // Each frame covers the fraction dt of the remaining gap, 2% at 0.02 s, so the drift slows as
    // it nears the goal.
    place.SetPosition(math::Lerp(at, goal, dt));
}

void Boss::Charge(Vector3 target, int lane) {
    mTarget = target;
    mTargetLane = lane;
    if (PSCharge)
        PSCharge->Play();
}

void Boss::Attack(int /*lane*/) {
    if (PSCharge)
        PSCharge->Stop();
    if (!PSFire)
        return;
    Transform& projectile = PSFire->transform();
    TweenManager& tweens = engine().Service<TweenManager>();
    // A projectile still in flight lands first; its landing must not stop the new one.
    tweens.Kill(&projectile, true);
    if (PSCharge)
        projectile.SetPosition(PSCharge->transform().position());
    PSFire->Play();
    ParticleSystem* fire = PSFire;
    tweens.Move(projectile, mTarget, Config::MonsterAnimationDelay)
        .SetEase(Ease::InSine)
        .OnComplete([fire] { fire->Stop(); });
}

void Boss::AttackSound() {
    if (!PSFire)
        return;
    if (AudioSource* sound = PSFire->GetComponent<AudioSource>())
        sound->Play();
}

}  // namespace vt
