#include "gameplay/Obstacle.h"

#include <algorithm>

#include "foundations/Config.h"
#include "gameplay/SongClock.h"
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
// Applied once per UpdatePosition() call, so the spin rate follows the physics step.
constexpr float kCoinSpinDegrees = 2;
constexpr Color kWreckColor{0.2f, 0.2f, 0.2f, 1};

// Relies on the numbering of the enum: a vehicle type numbered after VEHICLE_LARGE_TRUCK would get
// no movement from UpdatePosition().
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
    // On the song clock the note is where it is; spawned late in a frame, the obstacle starts that
    // much nearer. On its own, it waits a step and approaches for the move time.
    const double now = ClockNow();
    mBeatAt =
        mClock ? static_cast<double>(note.timeAppear) : now + mMoveTime + time().fixedDeltaTime();
    mTimer.SetDuration(mMoveTime);
    mTimer.SetTime(static_cast<float>(std::min(mBeatAt - now, static_cast<double>(mMoveTime))));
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
            UpdatePosition(mTimer.GetTimePercent());
            break;
        case STATE::HIDDEN:
            SetHidden(true);
            break;
        case STATE::MOVE:
        case STATE::PASS:
        case STATE::IDLE:
        case STATE::DEAD:
            break;
    }
}

double Obstacle::ClockNow() const {
    return mClock ? mClock->At(time().time()) : time().time();
}

void Obstacle::FixedUpdate() {
    switch (mState) {
        case STATE::WAITING:
            // The first step after the spawn starts the approach; the obstacle stays where the
            // spawn put it until the next.
            SetState(STATE::MOVE);
            break;
        case STATE::MOVE:
            StepMove();
            break;
        case STATE::PASS:
            StepPass();
            break;
        case STATE::IDLE:
        case STATE::DEAD:
        case STATE::HIDDEN:
            break;
    }
}

void Obstacle::Update() {
    // The picture shows a vehicle where the song is at this frame, between the physics steps'
    // places; the steps alone decide beats and contacts.
    if (!IsVehicle() || (mState != STATE::MOVE && mState != STATE::PASS))
        return;
    const double travel = TravelAt(ClockNow());
    if (travel > -1 && travel <= 1)
        UpdatePosition(static_cast<float>(travel));
}

void Obstacle::StepMove() {
    const double left = mBeatAt - ClockNow();
    if (left <= 0) {
        mTimer.SetTime(0);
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
        mTimer.SetDuration(mMoveTime);
        mTimer.SetTime(static_cast<float>(mMoveTime + left));
        // Already as far past the rider as the step overran the beat.
        UpdatePosition(static_cast<float>(left / mMoveTime));
        return;
    }
    mTimer.SetTime(static_cast<float>(std::min(left, static_cast<double>(mMoveTime))));
    if (IsRing() && !mIsAttacked && mTimer.GetTime() < Config::MonsterAnimationDelay &&
        onAttack.HasSubscribers()) {
        mIsAttacked = true;
        onAttack.Invoke(*this);
    }
    UpdatePosition(mTimer.GetTimePercent());
}

void Obstacle::StepPass() {
    const double gone = ClockNow() - mBeatAt;
    mTimer.SetTime(static_cast<float>(std::max(mMoveTime - gone, 0.0)));
    if (gone >= mMoveTime) {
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
    UpdatePosition(static_cast<float>(-gone / mMoveTime));
}

void Obstacle::UpdatePosition(float percent) {
    Transform& place = transform();
    if (IsVehicleType(mType)) {
        const Vector3 at = place.position();
        // mDir is -1, so the signs cancel and positive percent lies ahead of the rider. Halfway
        // through the approach a left-lane vehicle is at 0.5 of ObstacleMoveDistance, a right-lane
        // one at 0.3.
        place.SetPosition({Config::LaneDistance * mLane, at.y, -(mMoveDistance * mDir * percent)});
    } else if (mType == ObstacleType::ATTACK_RING) {
        // Percent counts down, so charging opens just below 0.75 and ends after 0.25. The negative
        // values of the pass return here too, leaving the ring where it landed.
        if (percent < kChargeFrom || percent >= kChargeUntil)
            return;
        if (ParticleCharge && !ParticleCharge->isPlaying()) {
            if (onCharge.HasSubscribers())
                onCharge.Invoke(*this);
            ParticleCharge->Play();
        }
        // Read after onCharge, whose handler may have just moved the ring to the rider; only z is
        // forced to 0.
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
    // Hiding stops the child particle systems, so the burst has to start afterwards. The state is
    // unchanged: a collected coin still runs out its phases, but raises no onPass.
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

// The scheduler calls this on its whole pool, so hidden obstacles also stop being reusable until
// Reset().
void Obstacle::Dead() {
    SetState(STATE::DEAD);
}

void Obstacle::Reset() {
    UpdatePosition(1);
    SetCollider(false);
    SetState(STATE::HIDDEN);
}

}  // namespace vt
