/*
 * Runs the rider: steering, leaning, contacts, colour flashes and the swap to the ragdoll. In RUN
 * each Update counts the shield down, asks Steer for the sideways move, keeps the rider on the
 * road and leans the bike. OnTriggerEnter reports a deadly contact only once the shield that
 * HeartBreak starts has run out. The flashes share one material, so ColorFlash ranks them; Start
 * has to store that material and its own colour first.
 */
#include "gameplay/Character.h"

#include <algorithm>
#include <cmath>

#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "gameplay/CameraShake.h"
#include "gameplay/FlashGate.h"
#include "gameplay/Obstacle.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"

namespace vt {
namespace {

constexpr float kShieldSeconds = 3;
constexpr float kShieldAlpha = 0.5f;
constexpr float kFlashSeconds = 0.25f;
constexpr float kPerfectFlashSeconds = 0.3f;
constexpr float kHitFlashSeconds = 0.5f;
// The lean, in degrees, of a sideways speed of one unit per second, at most kMaxLean.
constexpr float kLeanPerSpeed = 5;
constexpr float kMaxLean = 30;  // degrees
constexpr float kLeanRate = 5;

}  // namespace

// Reads the model's colour before a flash can change it; later fades and resets return to this
// mColor. Without a renderer the tinting methods do nothing.
void Character::Start() {
    if (CharacterModel) {
        if (auto* renderer = CharacterModel->GetComponentInChildren<MeshRenderer>(true))
            mMaterial = &renderer->material();
    }
    if (mMaterial)
        mColor = mMaterial->GetColor(Material::kMainColor);
    else
        Log::Warning("Character " + gameObject().name() + " has no rider model to tint");
    mAnimator = GetComponentInChildren<Animator>(true);
}

void Character::SetState(STATE value) {
    mState = value;
    switch (value) {
        case STATE::INIT:
            // A zero duration counts as finished, so a new run starts without a shield.
            mTimerShield.SetDuration(0);
            if (ParticleExhaust)
                ParticleExhaust->Stop();
            if (ParticleExplosion)
                ParticleExplosion->gameObject().SetActive(false);
            transform().SetPosition({0, 0, 0});
            // A lane step or a flash left over from the last run ends with it.
            mLaneTarget.reset();
            mFlashUntil = 0;
            SetColor(mColor, 1);
            if (CharacterModel)
                CharacterModel->SetActive(true);
            if (RagdollModel)
                RagdollModel->SetActive(false);
            SetAnimation("Idle");
            break;
        case STATE::RUN:
            PlayParticles(ParticleExhaust);
            SetAnimation("Run");
            break;
        case STATE::DEAD: {
            if (CharacterModel)
                CharacterModel->SetActive(false);
            if (RagdollModel)
                RagdollModel->SetActive(true);
            if (ParticleExplosion) {
                ParticleExplosion->gameObject().SetActive(true);
                PlaySound(&ParticleExplosion->gameObject());
            }
            if (HitShake)
                HitShake->Shake();
            // Drawn in this order: x, then y, then z.
            Vector3 velocity;
            velocity.x = random().Range(-1.0f, 1.0f);
            velocity.y = random().Range(4.0f, 10.0f);
            velocity.z = random().Range(1.5f, 5.0f);
            if (CharacterAnimation && RagdollAnimation) {
                CopyTransformData(CharacterAnimation->transform(), RagdollAnimation->transform(),
                                  velocity);
            }
            break;
        }
        // These states only store the value, which already halts steering, since Update works in
        // RUN alone.
        case STATE::NONE:
        case STATE::INACTIVE:
        case STATE::VICTORY:
            break;
    }
}

void Character::Update() {
    if (mState != STATE::RUN)
        return;
    const float dt = time().deltaTime();
    mTimerShield.Update(dt);
    UpdatePosition(dt);
}

void Character::UpdatePosition(float dt) {
    if (IsGamePause && IsGamePause())
        return;
    // No time, no steering: the lean below divides by the frame time.
    if (dt <= 0)
        return;
    Transform& place = transform();
    const float x = place.position().x;
    const float newX = std::clamp(x + Steer(x, dt), -kRoadHalfWidth, kRoadHalfWidth);
    place.SetPosition({newX, 0, 0});
    // The speed is taken after the clamp: pushing on against the road's edge gives newX == x, so
    // speed 0, and the bike straightens up.
    Lean((newX - x) / dt, dt);
}

// Returns this frame's sideways move in road units. A finger drag adds to a held glide or a tilt;
// a held direction beats the tilt, and either ends a lane step in progress. mHeld and mTilt are
// left behind for HeadingX.
float Character::Steer(float x, float dt) {
    float move = 0;
    const Input& in = input();
    if (in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Moved) {
        move = in.GetTouch(0).deltaPosition.x * RoadUnitsPerPixel();
        mLaneTarget.reset();  // the finger takes over
    }
    const PlayerActions& actions = engine().Service<PlayerActions>();
    const int held = actions.steerHeld();
    if (held != 0 && held != mHeld) {
        // A press that turns out a tap steps on from the lane being headed for, else from the
        // lane the rider is nearest to: two quick taps go two lanes.
        mTapFrom =
            mLaneTarget ? *mLaneTarget : static_cast<int>(std::lround(x / Config::LaneDistance));
        mLaneTarget.reset();
    }
    mHeld = held;
    if (const int step = actions.laneStep(); step != 0)
        StepLane(x, step);
    mTilt = held != 0 ? 0.0f : actions.steerTilt();
    if (held != 0)
        return move + static_cast<float>(held) * kGlideSpeed * dt;
    if (const float tilt = mTilt; tilt != 0) {
        mLaneTarget.reset();
        return move + tilt * kStickSpeed * dt;
    }
    if (mLaneTarget) {
        const float reach = kLaneSpeed * dt;
        const float goal = static_cast<float>(*mLaneTarget) * Config::LaneDistance;
        // The step cannot overshoot: with 0.5 to go and a reach of 0.2 the moves are 0.2, 0.2 and
        // 0.1, and the last one drops the target.
        move = std::clamp(goal - x, -reach, reach);
        if (std::abs(goal - x) <= reach)
            mLaneTarget.reset();
    }
    return move;
}

// Counts from mTapFrom, noted at the press, because the glide has moved x since. A press in lane 0
// and a step of +1 head for lane 1; if the glide has already reached 1.1 lanes, (1 - 1.1) * 1 is
// negative and no target is set.
void Character::StepLane(float x, int step) {
    const int lane = std::clamp(mTapFrom + step, -kOuterLane, kOuterLane);
    // Beyond the outermost lane a step outwards would turn the rider back: it does nothing.
    if ((static_cast<float>(lane) * Config::LaneDistance - x) * static_cast<float>(step) > 0)
        mLaneTarget = lane;
}

// Tilts against the speed: 4 units per second aim at -20 degrees, 6 or more at the full -30. A
// frame of 0.02 s closes 5 * 0.02, a tenth, of the remaining gap, so the bike swings over
// gradually.
void Character::Lean(float speed, float dt) {
    if (!MotoBike)
        return;
    Transform& bike = MotoBike->transform();
    const Vector3 angles = bike.eulerAngles();
    const float lean = math::LerpAngle(
        angles.z, std::clamp(-speed * kLeanPerSpeed, -kMaxLean, kMaxLean), kLeanRate * dt);
    bike.SetEulerAngles({angles.x, angles.y, lean});
}

// Measures the road in pixels at the rider's own depth, so that the rider keeps pace with the
// finger: a road 500 pixels wide gives 1/500 of its width per pixel.
float Character::RoadUnitsPerPixel() const {
    const Vector3 at = transform().position();
    if (Camera* camera = Camera::main(engine())) {
        const Vector3 left = camera->WorldToScreenPoint({-kRoadHalfWidth, at.y, at.z});
        const Vector3 right = camera->WorldToScreenPoint({kRoadHalfWidth, at.y, at.z});
        const float pixels = right.x - left.x;
        // Edges behind the camera, swapped or almost on one spot give no usable ratio; the
        // screen's width then stands for the road's.
        if (left.z > 0 && right.z > 0 && pixels > 1)
            return 2 * kRoadHalfWidth / pixels;
    }
    return 2 * kRoadHalfWidth / std::max(static_cast<float>(engine().screen().width()), 1.0f);
}

void Character::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.CompareTag("Obstacle_Die")) {
        if (onCollisionWithObstacle.HasSubscribers() && mTimerShield.IsDone())
            onCollisionWithObstacle.Invoke();
    } else if (object.CompareTag("Obstacle_Collectible")) {
        PlaySound(&gameObject());
        if (Obstacle* obstacle = object.GetComponentInParent<Obstacle>())
            obstacle->Collect();
    }
}

// Shows the colour and fades back to the rider's own at the same alpha; false means nothing was
// shown. A running flash refuses lower ranks until its end, while an equal or higher rank may
// replace it: 0.5 s begun at 10.0 holds lower ranks off until 10.5.
bool Character::ColorFlash(Color colour, float alpha, float seconds, FlashRank rank) {
    const double now = time().unscaledTime();
    if (!mMaterial || (rank < mFlashRank && now < mFlashUntil))
        return false;
    // Reduced flashing: fewer colour flashes, and those nearer the rider's own colour.
    FlashGate& gate = engine().Service<FlashGate>();
    if (!gate.TryFlash(now))
        return false;
    const Color shown = Lerp(mColor, colour, gate.contrast());
    mMaterial->SetColor(Material::kMainColor, {shown.r, shown.g, shown.b, alpha});
    // The old fade is killed before the new one is added, because the kill goes by material and
    // would take both.
    KillColorTweens();
    engine().Service<TweenManager>().ColorTo(*mMaterial, {mColor.r, mColor.g, mColor.b, alpha},
                                             Material::kMainColor, seconds);
    mFlashRank = rank;
    mFlashUntil = now + seconds;
    return true;
}

void Character::Flash(Color colour) {
    // The flash keeps the shield's transparency; at full alpha a beat would make a shielded rider
    // look solid.
    const float alpha = mTimerShield.IsDone() ? 1.0f : kShieldAlpha;
    ColorFlash(colour, alpha, kFlashSeconds, FlashRank::Beat);
    if (ParticlePerfect.size() > 1)
        PlayParticles(ParticlePerfect[1]);
}

// Alpha follows isDead and not the timer, because the shield starts only at the end of this
// method.
void Character::HeartBreak(bool isDead) {
    float alpha = 1;
    if (!isDead) {
        if (CharacterModel)
            PlaySound(CharacterModel);
        alpha = kShieldAlpha;
    }
    // A hit flash that the gate holds back still leaves the rider in its own colour, shielded.
    if (!ColorFlash(kHitColor, alpha, kHitFlashSeconds, FlashRank::Hit)) {
        // A fade still running would write its own colour and alpha over the ones set next.
        KillColorTweens();
        SetColor(mColor, alpha);
    }
    if (!ParticlePerfect.empty())
        PlayParticles(ParticlePerfect[0]);
    if (HitShake)
        HitShake->Shake();
    mTimerShield.SetDuration(kShieldSeconds);
}

void Character::GotCoin() {
    const float alpha = mTimerShield.IsDone() ? 1.0f : kShieldAlpha;
    ColorFlash(kPerfectColor, alpha, kPerfectFlashSeconds, FlashRank::Perfect);
    PlayParticles(ParticleCoin);
}

// Predicts x from what the last Steer saw. A lane step answers with its goal, however short the
// time; otherwise the present speed is carried on: from 0.5 at 2 units per second, 0.25 s ahead is
// 1.0, if the road reaches that far. A finger drag is not counted.
float Character::HeadingX(float seconds) const {
    if (mLaneTarget)
        return static_cast<float>(*mLaneTarget) * Config::LaneDistance;
    const float x = transform().position().x;
    const float speed = mHeld != 0 ? static_cast<float>(mHeld) * kGlideSpeed : mTilt * kStickSpeed;
    return std::clamp(x + speed * seconds, -kRoadHalfWidth, kRoadHalfWidth);
}

void Character::SetAnimation(const std::string& animation) {
    if (mAnimator)
        mAnimator->SetTrigger(animation);
}

// Gives the ragdoll the rider's pose and one common push. Children are paired by index, and a
// parent is placed before its children, since moving it later would carry them along. A differing
// child count skips that branch only, and the top transform itself is not moved.
void Character::CopyTransformData(Transform& source, Transform& destination, Vector3 velocity) {
    if (source.childCount() != destination.childCount()) {
        Log::Warning("Invalid transform copy, they need to match transform hierarchies");
        return;
    }
    for (int i = 0; i < source.childCount(); ++i) {
        Transform& from = *source.GetChild(i);
        Transform& to = *destination.GetChild(i);
        to.SetPosition(from.position());
        to.SetRotation(from.rotation());
        if (auto* body = to.gameObject().GetComponent<Rigidbody>())
            body->SetVelocity(velocity);
        CopyTransformData(from, to, velocity);
    }
}

void Character::SetColor(Color colour, float alpha) {
    if (mMaterial)
        mMaterial->SetColor(Material::kMainColor, {colour.r, colour.g, colour.b, alpha});
}

void Character::KillColorTweens() {
    if (mMaterial)
        engine().Service<TweenManager>().Kill(mMaterial, false);
}

void Character::PlaySound(GameObject* owner) {
    if (!owner)
        return;
    if (auto* sound = owner->GetComponent<AudioSource>())
        sound->Play();
}

void Character::PlayParticles(ParticleSystem* particles) {
    if (particles)
        particles->Play();
}

}  // namespace vt
