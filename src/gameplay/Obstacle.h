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

// One thing the rider meets on the road: a vehicle, an attack ring of the boss or a coin. The
// scheduler takes it from its pool and spawns it for a note and a lane; from then on it runs by
// itself once per physics step: it waits one step, approaches the rider over exactly the move
// time, passes behind the rider over the same time and hides itself, ready for reuse. Reaching
// the rider's plane is its note's beat (onBeat). A ring is never seen itself, only its effects:
// it charges in the middle of its approach (onCharge), asks the boss to fire just before its beat
// (onAttack) and can hurt the rider only in the step of its beat.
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

private:
    bool IsRing() const { return mType == ObstacleType::ATTACK_RING; }
    bool IsVehicle() const {
        return mGroup == ObstacleGroup::VEHICLE_SMALL || mGroup == ObstacleGroup::VEHICLE_LARGE;
    }
    void StepMove(float dt);
    void StepPass(float dt);
    // The next phase lasts the move time less what the last one overran.
    void StartPhase() { mTimer.SetDuration(mMoveTime - mTimer.GetOverhead()); }

    MeshRenderer* mMeshRenderer = nullptr;
    // The parts of the template, gathered once: the pool reuses the object, never its shape.
    std::vector<MeshRenderer*> mRenderers;
    std::vector<BoxCollider*> mColliders;
    std::vector<ParticleSystem*> mParticles;
    // A copy of the note: the note list may be replaced while the object waits in the pool.
    NoteData mNote;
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
