#include "gameplay/Obstacle.h"

#include "foundations/Config.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"

namespace vt {
namespace {

constexpr float kRightLaneSpeedShare = Config::RightLaneSpeedShare;
// A ring charges while its approach is between these fractions of the move time from its beat.
constexpr float kChargeFrom = 0.25f;
constexpr float kChargeUntil = 0.75f;
// A coin flies over this share of a vehicle's distance and spins as it comes.
constexpr float kCoinDistanceShare = -0.75f;
constexpr float kCoinSpinDegrees = 2;
constexpr Color kWreckColor{0.2f, 0.2f, 0.2f, 1};

bool IsVehicleType(ObstacleType type) {
    return static_cast<int>(type) <= static_cast<int>(ObstacleType::VEHICLE_LARGE_TRUCK);
}

}  // namespace

void Obstacle::Awake() {
    mRenderers = gameObject().GetComponentsInChildren<MeshRenderer>(true);
    mColliders = gameObject().GetComponentsInChildren<BoxCollider>(true);
    mParticles = gameObject().GetComponentsInChildren<ParticleSystem>(true);
    mMoveTime = Config::ObstacleMoveTime;
    mMoveDistance = Config::ObstacleMoveDistance;
}

void Obstacle::Start() {
    mMeshRenderer = mRenderers.empty() ? nullptr : mRenderers.front();
}

void Obstacle::Spawn(const NoteData& note, int lane, Vector3 /*position*/) {
    mNote = note;
    mLane = lane;
    mDir = -1;
    mMoveTime = Config::ObstacleMoveTime;
    mMoveDistance = Config::ObstacleMoveDistance * (lane > 0 ? kRightLaneSpeedShare : 1.0f);
    mIsCollected = false;
    mIsAttacked = false;
    mTimer.SetDuration(mMoveTime);
    SetCollider(!IsRing());
    SetHidden(IsRing());

    Transform& place = transform();
    place.SetPosition({0, 0, 0});
    place.SetLocalScale({1, 1, 1});
    place.SetEulerAngles({0, 0, 0});
    if (mMeshRenderer)
        mMeshRenderer->material().SetColor(Material::kMainColor, Color::White());
    if (IsVehicle()) {
        // Vehicles on the left lanes come the other way.
        if (lane <= -1)
            place.SetEulerAngles({0, 180, 0});
        if (ParticleExplosion)
            ParticleExplosion->gameObject().SetActive(false);
    }
    SetState(STATE::WAITING);
}

void Obstacle::SetState(STATE state) {
    mState = state;
    switch (state) {
        case STATE::WAITING:
            UpdatePosition(1);
            break;
        case STATE::MOVE:
        case STATE::PASS:
            StartPhase();
            break;
        case STATE::HIDDEN:
            SetHidden(true);
            break;
        case STATE::IDLE:
        case STATE::DEAD:
            break;
    }
}

void Obstacle::FixedUpdate() {
    const float dt = time().fixedDeltaTime();
    switch (mState) {
        case STATE::WAITING:
            // The spawn set the timer to the move time, so this step always starts the approach.
            mTimer.Update(dt);
            if (mTimer.GetTime() <= mMoveTime)
                SetState(STATE::MOVE);
            break;
        case STATE::MOVE:
            StepMove(dt);
            break;
        case STATE::PASS:
            StepPass(dt);
            break;
        case STATE::IDLE:
        case STATE::DEAD:
        case STATE::HIDDEN:
            break;
    }
}

void Obstacle::StepMove(float dt) {
    mTimer.Update(dt);
    if (mTimer.IsDone()) {
        if (onBeat.HasSubscribers())
            onBeat.Invoke(*this);
        if (IsRing()) {
            // The ring hurts only now, as the boss's projectile lands.
            SetCollider(true);
            if (ParticleCharge)
                ParticleCharge->Stop();
            if (ParticleExplosion)
                ParticleExplosion->Play();
        }
        SetState(STATE::PASS);
        return;
    }
    if (IsRing() && !mIsAttacked && mTimer.GetTime() < Config::MonsterAnimationDelay &&
        onAttack.HasSubscribers()) {
        mIsAttacked = true;
        onAttack.Invoke(*this);
    }
    UpdatePosition(mTimer.GetTimePercent());
}

void Obstacle::StepPass(float dt) {
    mTimer.Update(dt);
    if (mTimer.IsDone()) {
        if (!mIsCollected && onPass.HasSubscribers())
            onPass.Invoke(*this);
        // Far behind the rider nothing can touch it any more; a pooled object off the road
        // should not cost the contact search either.
        SetCollider(false);
        SetState(STATE::HIDDEN);
        return;
    }
    if (IsRing())
        SetCollider(false);
    UpdatePosition(-(1 - mTimer.GetTimePercent()));
}

void Obstacle::UpdatePosition(float percent) {
    Transform& place = transform();
    if (IsVehicleType(mType)) {
        const Vector3 at = place.position();
        place.SetPosition({Config::LaneDistance * mLane, at.y, -(mMoveDistance * mDir * percent)});
    } else if (mType == ObstacleType::ATTACK_RING) {
        if (percent < kChargeFrom || percent >= kChargeUntil)
            return;
        if (ParticleCharge && !ParticleCharge->isPlaying()) {
            if (onCharge.HasSubscribers())
                onCharge.Invoke(*this);
            ParticleCharge->Play();
        }
        const Vector3 at = place.position();
        place.SetPosition({at.x, at.y, 0});
    } else if (mType == ObstacleType::COLLECTIBLE_COIN) {
        const Vector3 at = place.position();
        place.SetPosition({Config::LaneDistance * mLane, at.y,
                           Config::ObstacleMoveDistance * kCoinDistanceShare * mDir * percent});
        place.Rotate({0, kCoinSpinDegrees, 0}, Space::Self);
    }
}

void Obstacle::SetHidden(bool value) {
    for (MeshRenderer* renderer : mRenderers)
        renderer->SetEnabled(!value);
    if (!value)
        return;
    for (ParticleSystem* particles : mParticles)
        particles->Stop();
}

void Obstacle::SetCollider(bool value) {
    for (BoxCollider* collider : mColliders)
        collider->SetEnabled(value);
}

void Obstacle::Collect() {
    if (mIsCollected)
        return;
    SetCollider(false);
    SetHidden(true);
    if (ParticleExplosion)
        ParticleExplosion->Play();
    mIsCollected = true;
}

void Obstacle::Explosion() {
    if (!IsVehicle())
        return;
    if (mMeshRenderer)
        mMeshRenderer->material().SetColor(Material::kMainColor, kWreckColor);
    if (ParticleExplosion)
        ParticleExplosion->gameObject().SetActive(true);
}

void Obstacle::SetAnimation(const std::string& name, bool isForce) {
    Animator* animator = GetComponentInChildren<Animator>(true);
    if (!animator || (!isForce && name == mCurrentAnimation))
        return;
    animator->SetTrigger(name);
    mCurrentAnimation = name;
}

void Obstacle::Dead() {
    SetState(STATE::DEAD);
}

void Obstacle::Reset() {
    UpdatePosition(1);
    SetCollider(false);
    SetState(STATE::HIDDEN);
}

}  // namespace vt
