#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "content/NoteData.h"
#include "foundations/ObstacleGroup.h"
#include "foundations/ObstacleType.h"
#include "foundations/Timer.h"
#include "gameplay/BeatSounds.h"
#include "gameplay/SongClock.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"

namespace vt {

class AudioSource;
class Boss;
class Character;
class GameObject;
class Ground;
class Obstacle;

// The rhythm core of a run. It starts the song so that the audio is heard on its own clock (the
// audio starts as far ahead of the clock as the output holds before it is heard: the output's own
// figure, or AudioDelayTime where the output tells nothing), places each note's obstacle
// ObstacleMoveTime before the note on that clock (one note per frame at most), on the chart's lane
// or else one step left or right of the last, and turns every arrival at the rider into the run's
// progress, score and, on the last note, the win. In the second half of a song it lets the boss
// turn notes into attack rings. Obstacle objects are made from per-type templates on demand and
// pooled; none is destroyed during play.
//
// The clock is the song as the player hears it: each frame it follows the song time the output
// says is heard when the frame is shown (less the player's offset), smoothed (SongClock), and the
// obstacles run on it. Headless, where the output tells nothing, it is the frame clock exactly.
class ObstacleMgr : public Component {
public:
    enum class STATE { INIT = 0, ACTIVE = 1, DEAD = 2 };

    // Raised only while someone listens.
    static inline Event<> onWin;
    static inline Event<float> onProgress;  // 0..1
    static inline Event<bool> onScore;      // isPerfect

    static constexpr int FEATURE_JUMP = 1;
    static constexpr int FEATURE_CAMERA_ROTATE = 2;
    static constexpr int FEATURE_METEOR = 4;
    static constexpr int FEATURE_BEAR = 8;
    static constexpr int FEATURE_DEER = 16;

    // Set in the scene. One template per ObstacleType, indexed by the type's value.
    std::vector<Prefab> ObstacleTemplates;
    vt::Ground* Ground = nullptr;
    AudioSource* MainAudio = nullptr;
    vt::Character* Character = nullptr;
    vt::Boss* Boss = nullptr;

    // The run's notes in ascending timeAppear, handed over by the session.
    NoteList mNotes;

    // The session's calls.
    void Init(int index);
    void Dead() { SetState(STATE::DEAD); }
    void Reset();
    void SetNotes(NoteList notes) { mNotes = std::move(notes); }
    int GetNoteIndex() const { return mBeatIndex; }
    float GetPercentCompleted() const;
    // The player's audio offset in seconds (their calibration), on top of the output's delay: a
    // positive offset shows the obstacles that much later against what the output says is heard,
    // for an output that is heard later than it tells. Followed from the next frame on.
    void SetAudioOffset(double seconds) { mAudioOffset = seconds; }
    double audioOffset() const { return mAudioOffset; }
    // How far the audio was started ahead of the clock in this run: the output's delay then plus
    // the offset.
    double audioLead() const { return mAudioLead; }
    // The song time heard when the frame being made is shown, less the offset: where the clock
    // should be; none while the song does not sound.
    std::optional<double> HeardClockTime() const;
    const SongClock& songClock() const { return mClock; }

    // The session pauses the song: the sounds placed for beats still to come wait with it.
    void PauseBeatSounds(bool paused);
    // A pass at this sideways distance from a vehicle's centre line is a perfect near miss.
    static bool IsPerfectDistance(float distance);

    // The obstacles' events.
    void OnBeat(Obstacle& obstacle);
    void OnAttack(Obstacle& obstacle);
    void OnCharge(Obstacle& obstacle);

    // The steps of the placement, each usable on its own.
    void SetState(STATE state);
    void UpdateMakeObstacle(double deltaTime);
    void AddBeatObstacle(bool allowAttack);
    void AddObstacle(ObstacleType type, const NoteData& note, int lane, bool allowAttack);
    ObstacleType GetRandomObstacleByGroup(ObstacleGroup group);
    int GetLane();
    int GetOtherLane(int lane);
    GameObject* GetObjectObstacle(ObstacleType type) const;
    bool HasFeature(int feature) const { return (feature & mFeature) != 0; }
    void UpdateFeatures(int /*level*/) {}

    STATE state() const { return mState; }
    double currentTime() const { return mCurrentTime; }
    int noteIndex() const { return mNoteIndex; }
    int laneIndex() const { return mLaneIndex; }
    const std::vector<GameObject*>& pool() const { return mObjectObstacles; }
    const Timer& attackDelay() const { return mTimerAttackDelay; }

protected:
    void Awake() override;
    void Update() override;

private:
    int NoteCount() const { return mNotes ? static_cast<int>(mNotes->size()) : 0; }
    float TimeOf(int index) const { return (*mNotes)[index].timeAppear; }
    bool IsLargeGap(int index) const;
    void EnterInit();
    void StartAudio();
    // What the output holds before it is heard, in seconds.
    double OutputDelay() const;
    // When the frame being made will be shown, on the backend's clock.
    double ShownAt() const;
    void MeasurePresentation();
    // Places the sounds of the beats whose audio the mixer is about to render.
    void PlaceBeatSounds();
    bool ForeseesPerfect(const Obstacle& obstacle) const;
    AudioSource* PassSound() const;
    AudioSource* AttackSound() const;
    Obstacle* MakeObstacle(ObstacleType type);

    STATE mState = STATE::INIT;
    std::vector<GameObject*> mObjectObstacles;
    std::vector<Obstacle*> mPoolObstacles;  // the Obstacle of each pooled object, same order
    Timer mTimerAttackDelay;
    int mNoteIndex = 0;
    int mBeatIndex = 0;
    int mLaneIndex = 0;
    // The clock on the time line of the notes. It is kept in double precision and advanced from
    // the engine's scaled clock: a float clock would drift from the sample-exact audio by
    // milliseconds over a song.
    double mCurrentTime = 0;
    double mAudioOffset = 0;
    double mAudioLead = 0;
    double mLastFrameTime = 0;  // the engine's scaled clock when mCurrentTime last moved
    SongClock mClock;
    std::unique_ptr<BeatSounds> mBeatSounds;
    // How long after a frame's update its picture is shown (smoothed), and when the last update
    // was, on the backend's clock.
    double mPresentDelay = 0;
    bool mPresentMeasured = false;
    double mLastUpdateAt = -1;
    int mFeature = 0;

    Subscription mBeatSubscription;
    Subscription mAttackSubscription;
    Subscription mChargeSubscription;
};

}  // namespace vt
