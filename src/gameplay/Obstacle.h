#pragma once

#include <string>
#include <vector>

#include "content/NoteData.h"
#include "foundations/ObstacleGroup.h"
#include "foundations/ObstacleType.h"
#include "foundations/Timer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace vt {

class BoxCollider;
class MeshRenderer;
class ParticleSystem;
class SongClock;

// One thing the rider meets on the road: a vehicle, an attack ring of the boss or a coin. The
// scheduler takes it from its pool and spawns it for a note and a lane; from then on it runs by
// itself once per physics step: it waits one step, approaches the rider over the move time,
// passes behind the rider over the same time and hides itself, ready for reuse. Reaching the
// rider's plane is its note's beat (onBeat). A ring is never seen itself, only its effects: it
// charges in the middle of its approach (onCharge), asks the boss to fire just before its beat
// (onAttack) and can hurt the rider only in the step of its beat.
//
// Its place is a function of the scheduler's song clock, which follows the sound the player
// hears: the time left to its note over the move time. So it reaches the rider in the physics step
// at or after its note's time on that clock however late in a frame it was spawned, it keeps to the
// song when the clock bends or jumps, and each frame's picture shows it where the song is at that
// frame, not at the last physics step. Without a clock (an obstacle spawned on its own) the
// engine's scaled time stands in, and its note is one step and the move time after the spawn.
class Obstacle : public Component {
public:
    enum class STATE { IDLE = 0, WAITING = 1, MOVE = 2, PASS = 3, DEAD = 4, HIDDEN = 5 };

    // Raised only while someone listens; the obstacle is the argument.
    static inline Event<Obstacle&> onBeat;
    static inline Event<Obstacle&> onCharge;
    static inline Event<Obstacle&> onAttack;
    static inline Event<Obstacle&> onPass;

    // Set in the object template.
    ObstacleGroup mGroup = ObstacleGroup::VEHICLE_SMALL;
    ObstacleType mType = ObstacleType::VEHICLE_SMALL_FUTURE;
    ParticleSystem* ParticleCharge = nullptr;
    ParticleSystem* ParticleExplosion = nullptr;

    // Starts the obstacle for a note on a lane; the position is not used (the lane and the move
    // time place it).
    void Spawn(const NoteData& note, int lane, Vector3 position = {0, 0, 0});
    // The song clock it runs on (the scheduler's, which outlives its pool).
    void SetClock(const SongClock* clock) { mClock = clock; }
    void SetState(STATE state);
    // Places the obstacle for a travel parameter: 1 at the start of the approach, 0 at the beat,
    // -1 at the end of the pass.
    void UpdatePosition(float percent);
    void SetHidden(bool value);
    void SetCollider(bool value);
    void Collect();
    void Explosion();
    void SetAnimation(const std::string& name, bool isForce);
    void Dead();
    void Reset();

    ObstacleGroup GetObstacleGroup() const { return mGroup; }
    ObstacleType GetObstacleType() const { return mType; }
    const NoteData& GetNoteData() const { return mNote; }
    int GetLane() const { return mLane; }
    bool IsHidden() const { return mState == STATE::HIDDEN; }
    STATE state() const { return mState; }
    const Timer& timer() const { return mTimer; }
    bool isCollected() const { return mIsCollected; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool IsRing() const { return mType == ObstacleType::ATTACK_RING; }
    bool IsVehicle() const {
        return mGroup == ObstacleGroup::VEHICLE_SMALL || mGroup == ObstacleGroup::VEHICLE_LARGE;
    }
    // Now on the clock the obstacle runs on.
    double ClockNow() const;
    // The travel parameter at a clock time: 1 where the approach starts, 0 at the beat, -1 at the
    // end of the pass.
    double TravelAt(double now) const { return (mBeatAt - now) / mMoveTime; }
    void StepMove();
    void StepPass();

    MeshRenderer* mMeshRenderer = nullptr;
    // The parts of the template, gathered once: the pool reuses the object, never its shape.
    std::vector<MeshRenderer*> mRenderers;
    std::vector<BoxCollider*> mColliders;
    std::vector<ParticleSystem*> mParticles;
    // A copy of the note: the note list may be replaced while the object waits in the pool.
    NoteData mNote;
    const SongClock* mClock = nullptr;
    double mBeatAt = 0;  // the note's time on the clock
    STATE mState = STATE::IDLE;
    Timer mTimer;
    int mLane = 0;
    int mDir = -1;
    float mMoveTime = 0;
    float mMoveDistance = 0;
    std::string mCurrentAnimation;
    bool mIsCollected = false;
    bool mIsAttacked = false;
};

}  // namespace vt
