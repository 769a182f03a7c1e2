#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundations/Timer.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace vt {

class Animator;
class AudioSource;
class CameraShake;
class GameObject;
class Material;
class ParticleSystem;
class Transform;

// The player's rider on the motorbike. It steers sideways with the finger's movement: a drag
// across some share of the road's width as the camera shows it moves the rider that share of the
// road, the same on any screen size or pixel density. A steering key (or the d-pad) held glides
// it at kGlideSpeed and it stops where the key is let go; a tap takes it on to the next lane's
// middle at kLaneSpeed, from the lane it was nearest to (or headed for) when the key went down.
// The stick moves it at up to kStickSpeed, as far over as it is tilted. It leans the bike into
// the movement, reports deadly contacts (onCollisionWithObstacle) unless its shield is up,
// collects collectible obstacles, and shows the run's feedback on its own body: a green flash on
// every beat, a gold one with sparkles and a chime on a perfect pass (its own audio source holds
// the chime, which the scheduler plays on the song's time line), and on a hit a red one, the
// hit sound, a jolt of the camera and a half-transparent shield for 3 s. A hit's flash outshines
// a perfect's, and both the beat's, so the beat that follows a hit never turns the rider green.
// Every colour flash passes the flash gate (reduced flashing). On death the animated model gives
// way to a ragdoll thrown into the air from the pose of that moment.
class Character : public Component {
public:
    enum class STATE { NONE = 0, INACTIVE = 1, INIT = 2, RUN = 3, VICTORY = 4, DEAD = 5 };

    // How far the rider may go to either side of the road's middle.
    static constexpr float kRoadHalfWidth = 1;
    // The outermost lane on either side, and how fast a lane step moves (units per second).
    static constexpr int kOuterLane = 2;
    static constexpr float kLaneSpeed = 4;
    // How fast a held key glides (units per second): slow enough to let go inside a perfect
    // pass's room (0.12 units) by eye, fast enough to cross a lane in a third of a second.
    static constexpr float kGlideSpeed = 1;
    // The stick's speed at full tilt (units per second).
    static constexpr float kStickSpeed = 2;
    // The feedback's colours.
    static constexpr Color kPerfectColor{1, 0.78f, 0.1f, 1};
    static constexpr Color kHitColor{1, 0.12f, 0.1f, 1};

    // Raised on a deadly contact, only while someone listens.
    static inline Event<> onCollisionWithObstacle;

    // Set in the scene.
    GameObject* MotoBike = nullptr;        // its turn about the travel axis shows the lean
    GameObject* CharacterModel = nullptr;  // tinted renderer and the hit sound
    GameObject* CharacterAnimation = nullptr;
    GameObject* RagdollModel = nullptr;
    GameObject* RagdollAnimation = nullptr;  // same shape as CharacterAnimation
    ParticleSystem* ParticleExhaust = nullptr;
    ParticleSystem* ParticleCoin = nullptr;
    ParticleSystem* ParticleExplosion = nullptr;   // its object carries the crash sound
    std::vector<ParticleSystem*> ParticlePerfect;  // [0] on a hit, [1] on every beat flash
    CameraShake* HitShake = nullptr;               // the road camera's, jolted on a hit
    // The session's pause flag; no steering happens while it is set.
    std::function<bool()> IsGamePause = [] { return false; };

    void Init() { SetState(STATE::INIT); }
    void Run() { SetState(STATE::RUN); }
    void Dead() { SetState(STATE::DEAD); }
    void Victory() { mState = STATE::VICTORY; }
    void SetState(STATE value);
    void Flash(Color colour);
    void HeartBreak(bool isDead);
    // The sparkles of a perfect pass (its chime is placed on the song by the scheduler).
    void GotCoin();
    // Where the rider is headed in seconds: the lane a lane step is taking it to, or as far as
    // the held key or the stick's tilt carries it meanwhile, else where it is.
    float HeadingX(float seconds) const;
    void SetAnimation(const std::string& animation);
    void UpdatePosition(float dt);
    // How far a drag of one screen pixel moves the rider: the road's width over the width it
    // has on the screen at the rider, seen through the main camera (without one, the screen's
    // width stands for the road's). The autoplay rider plans its drags with it too.
    float RoadUnitsPerPixel() const;
    // Gives every bone of destination the world pose of the bone at the same place in source,
    // depth first, and every bone with a rigid body the velocity.
    void CopyTransformData(Transform& source, Transform& destination, Vector3 velocity);

    STATE state() const { return mState; }
    const Timer& shield() const { return mTimerShield; }
    Material* material() const { return mMaterial; }

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // The sideways move of this frame the player asks for, by finger, keys or stick.
    float Steer(float x, float dt);
    // A tap's lane step from the lane the press started at.
    void StepLane(float x, int step);
    void Lean(float speed, float dt);
    // How strongly a flash speaks: a stronger one showing keeps a weaker one off the rider.
    enum class FlashRank { Beat = 0, Perfect = 1, Hit = 2 };
    // Flashes the rider in colour, back to its own over seconds, unless a stronger flash shows
    // or the flash gate holds it back; whether it flashed.
    bool ColorFlash(Color colour, float alpha, float seconds, FlashRank rank);
    void SetColor(Color colour, float alpha);
    void KillColorTweens();
    static void PlaySound(GameObject* owner);
    static void PlayParticles(ParticleSystem* particles);

    Color mColor = Color::White();
    Material* mMaterial = nullptr;
    Animator* mAnimator = nullptr;
    STATE mState = STATE::NONE;
    Timer mTimerShield;
    std::optional<int> mLaneTarget;
    FlashRank mFlashRank = FlashRank::Beat;
    double mFlashUntil = 0;  // unscaled time the last flash shows until
    int mHeld = 0;           // the steering key held last frame
    float mTilt = 0;         // the stick's tilt last frame
    int mTapFrom = 0;        // the lane a tap of the press held steps from
};

}  // namespace vt
