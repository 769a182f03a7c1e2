#pragma once

#include <chrono>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayControls.h"
#include "app/NoteTimeline.h"
#include "content/NoteTab.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace vt {

class AudioSource;
class GameMgr;
class Obstacle;

// The game playing itself, through the same touches a player would make: it picks the song once
// start-up has finished, taps to start, steers by finger drags, declines the revival, and writes
// a report of the run when the result screen is reached. Its drags go through the rider's rule
// for turning pixels into road, so they land on the same places at any window size. Perfect passes
// every vehicle at a near miss; dodge keeps clear of everything; crash steers into the obstacles;
// idle only taps. Keys and pad play as a person would with those controls instead of a finger
// (AutoplayControls): they start with Space or the pad's A, and steer only with the steering
// keys or the left stick, as quickly as a person reacts and presses.
// The report's timeline says when each note's obstacle was shown at the rider, and
// its frames how long the frames of the ride took to come to the screen.
class Autoplay : public Component {
public:
    enum class Mode { Perfect, Dodge, Crash, Idle, Keys, Pad };

    struct Options {
        Mode mode = Mode::Perfect;
        std::string songId;
        NoteTab tab = NoteTab::Easy;
        std::string reportFile;
        bool quitAtResult = true;
        // Ends the ride once the song has played this many seconds (0: plays it to the end).
        double untilSeconds = 0;
    };

    explicit Autoplay(Options options) : mOptions(std::move(options)) {}
    static bool ParseMode(const std::string& text, Mode& mode);

    bool finished() const { return mFinished; }
    // The song asked for is not in the catalogue: the command line could not work.
    bool unknownSong() const { return mUnknownSong; }
    // The report as written (JSON text).
    const std::string& report() const { return mReport; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct StateChange {
        int state;
        double time;  // game time (unscaled seconds)
        double wall;  // seconds of real time since the autoplay woke
    };
    struct Danger {
        float x;
        float halfWidth;
    };

    void SelectSong();
    void Steer();
    float SteerTarget(float riderX) const;
    std::vector<Danger> Dangers(const Obstacle* target) const;
    // The vehicles that come alongside the rider before the target's beat is safely over.
    std::vector<Danger> Upcoming(const Obstacle* target) const;
    void OnBeat(Obstacle& obstacle);
    void WriteReport();
    // After each drawn frame: the timeline and the frames' times.
    Routine WatchFrames();
    void SampleFrame();
    nlohmann::json FramesReport() const;
    GameMgr* game() const;

    Options mOptions;
    // The keys' or the pad's hands, in those modes.
    std::optional<AutoplayControls> mControls;
    std::chrono::steady_clock::time_point mWoke = std::chrono::steady_clock::now();
    bool mInitCompleted = false;
    bool mSongChosen = false;
    bool mFingerDown = false;
    bool mStartPressed = false;
    bool mFingerLift = false;
    Vector2 mFinger{0, 0};
    float mMove = 0;  // road units the drag made last frame moves the rider
    // Where the rider was planned to be after last frame's steering, and in which frame that was.
    std::optional<float> mPlanned;
    long mSteeredFrame = -1;
    float mSteerMiss = 0;  // the furthest a drag landed from its plan, in road units
    double mLoseSeen = -1;
    bool mWon = false;
    bool mStopped = false;  // ended at untilSeconds
    bool mFinished = false;
    bool mUnknownSong = false;
    std::string mReport;
    int mLastState = -1;
    std::vector<StateChange> mStates;
    int mBeats = 0;
    int mVehicleBeats = 0;
    int mPerfects = 0;
    int mCollisions = 0;
    int mMaxCombo = 0;
    std::vector<double> mBeatErrors;
    std::vector<double> mAudioErrors;
    std::vector<double> mAudioLeads;
    int mAudioUnmeasured = 0;
    NoteTimeline mTimeline;
    double mLastPresented = -1;
    std::vector<double> mFrameGaps;  // seconds between the ride's frames coming to the screen
    // The output frame at which the song's own time 0 sounds, from its position at the last beat
    // (a recording of the output starts the song there); none before a beat is heard.
    std::optional<double> mSongStartFrame;
    Subscription mOnBeat;
    Subscription mOnScore;
    Subscription mOnCollision;
    Subscription mOnWin;
    Subscription mInitListener;
};

}  // namespace vt
