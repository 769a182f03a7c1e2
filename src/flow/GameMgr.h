#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/Difficulty.h"
#include "content/NoteData.h"
#include "content/SongList.h"
#include "foundations/RewardType.h"
#include "foundations/RunModel.h"
#include "foundations/Singleton.h"
#include "foundations/Timer.h"
#include "platform/engine/Event.h"
#include "screens/SessionControls.h"
#include "services/AdPlacementPolicy.h"

namespace vt {

class AudioClip;
class AudioSource;
class Boss;
class Camera;
class Character;
class Ingame;
class Loading;
class MainMenu;
class ObstacleMgr;
class ProfileMgr;
class Result;
class Revival;
class SongMgr;

// The game session: which song is played, the run from loading to the result screen, pausing,
// giving up and continuing after a loss. It drives the rider, the boss, the scheduler and the
// screens through a small state machine, keeps the run's score, combo, lives and stars in its run
// model, and tells the user interface what happened only through named game events. The
// advertising operations (the rewarded videos and their payouts, placing interstitials by the ad
// placement policy) and the analytics calls live here too. Exactly one exists, for the whole run
// of the application; the screens reach it through the session controls their scene hands them.
class GameMgr : public Singleton<GameMgr>, public SessionControls {
public:
    enum class STATE {
        NONE = 0,
        LOADING = 1,
        LOADING_FAILED = 2,
        TAP_TO_PLAY = 3,
        PLAYING = 4,
        WIN = 5,
        LOSE_DELAY = 6,
        LOSE = 7,
        RESULT = 8,
    };
    using Clock = AdPlacementPolicy::Clock;

    // A state's name as reports and the command line write it ("TAP_TO_PLAY"); "?" for a number
    // that is no state.
    static const char* StateName(STATE state);
    // The state of that name, if there is one.
    static std::optional<STATE> StateNamed(std::string_view name);

    // References set in the scene. The session checks them once when it wakes: with one missing
    // it logs which and stays switched off.
    Camera* MainCamera = nullptr;
    AudioSource* MainAudio = nullptr;
    vt::Character* Character = nullptr;
    vt::Boss* Boss = nullptr;
    vt::ObstacleMgr* ObstacleMgr = nullptr;
    vt::SongMgr* SongMgr = nullptr;
    vt::ProfileMgr* ProfileMgr = nullptr;
    MainMenu* UIViewMainMenu = nullptr;
    Loading* UIViewLoading = nullptr;
    Ingame* UIViewIngame = nullptr;
    vt::Revival* UIViewRevival = nullptr;
    Result* UIViewResult = nullptr;
    // The ad network's application key (a setting of the build).
    std::string AdAppKey;
    // The local clock of the ad rules; tests replace it.
    std::function<Clock::time_point()> Now = [] { return Clock::now(); };

    vt::SongMgr* Songs() const { return SongMgr; }
    vt::ProfileMgr* Profiles() const { return ProfileMgr; }

    // The session.
    void SetState(STATE value);
    STATE state() const { return mState; }
    void GameInit();
    void GameRetry();
    void GameReload() override;
    // Leaves a song being loaded, or whose load failed, for the menu (the back key and the
    // loading view's back button): its transfers and decodes are abandoned, and nothing they
    // still answer reaches the session.
    void CancelLoading() override;
    void Revival();
    void RevivalNoThanks();
    void GiveUp() override;
    void GameLose() { SetState(STATE::LOSE_DELAY); }
    void ResultScreen() { SetState(STATE::RESULT); }
    void BackToMainMenu(const std::string& screen);
    void Pause() override;
    // A run being played resumes after a 3-2-1 countdown (frozen, the music held where it
    // stopped); a run waiting for its first tap resumes at once.
    void Resume() override;
    int ResumeCountdown() const override;
    static constexpr double kResumeCountdownSeconds = 3;
    bool CanPause() const override;
    bool IsGamePause() const override { return mIsGamePause; }
    void SetSong(const SongRef& songInfo) override;
    int GetLastSongIndex() const override;
    // The tab of the song's chart the runs are played on from the next load on (the tab the
    // loader reads); Easy until the menu or the command line chooses.
    void SetDifficulty(Difficulty difficulty) override { mDifficulty = difficulty; }
    Difficulty difficulty() const override { return mDifficulty; }
    // Whether the run whose result is shown beat the best score of its song and tab.
    bool isNewBest() const { return mIsNewBest; }
    std::string GetNotificationSong() const override;
    void Share();
    void GameOnProgress(float progress);
    void GameOnScore(bool isPerfect);
    void GameWin();
    void OnCollisionWithObstacle();

    // The run and the song it plays.
    const RunModel& run() const override { return mRun; }
    const SongRef& currentSong() const override { return mSongCurrent; }
    bool IsFirstLaunch() const override { return mIsFirstLaunch; }

    // The advertising operations.
    void ShowInterstitial() override;
    bool CanShowInterstitial();
    void ResetAdsTimer();
    void IncreaseDeadCountAds() { mAdPolicy.CountDeath(); }
    void ShowRewardVideo();
    void ShowRewardVideoForContinue();
    void ShowRewardVideoForUnlock(const SongRef& songInfo) override;
    void OnRewardVideoWatched(const std::string& placement);
    void OnRewardVideoFailed(const std::string& error);
    // Not connected to the ad network's interstitial events (a shown interstitial does not
    // restart the ad interval).
    void OnIntertitialWatched() { ResetAdsTimer(); }
    void OnIntertitialFailed() {}
    void SetCurrentRewardType(RewardType type) { mCurrentRewardType = type; }
    RewardType currentRewardType() const { return mCurrentRewardType; }
    const AdPlacementPolicy& adPolicy() const { return mAdPolicy; }
    // A rewarded video was asked to show and its waiting popup is up until the time-out.
    bool isWaitingForVideo() const { return mAdsLoadingTimeout.has_value(); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    bool CheckReferences() const;
    void EnterLoading();
    void EnterLoseDelay();
    void EnterLose();
    void EnterResult();
    void OnAudioLoaded(std::shared_ptr<AudioClip> clip);
    void OnContentLoaded(NoteList notes);
    void SendEvent(const std::string& name);
    void UpdateBackKey();
    void ResetRun();
    void ShowRun();
    // Keeps the run's stars, percent and score in the profile; whether the score is a new best.
    bool RecordRun();
    // Shows the rewarded video once the connection is known (true: reachable or not needed), or
    // says on the waiting popup that there is none.
    void ShowRewardVideoIfOnline(bool reachable);
    void UpdateResumeCountdown();
    void EndPause();
    // A rumble of the controller, when the player has vibration on.
    void Vibrate(float strength, double seconds);

    STATE mState = STATE::NONE;
    SongRef mSongCurrent;
    bool mIsFirstLaunch = false;
    Difficulty mDifficulty = Difficulty::Easy;
    RunModel mRun;
    bool mIsNewBest = false;
    bool mIsGiveUp = false;
    bool mIsGamePause = false;
    // Seconds of real time left before a resume ends the pause; below 0 when none runs.
    double mResumeLeft = -1;
    Timer mTimerLose;
    // Loads answer through callbacks; a run's callbacks check that they still belong to it.
    int mLoadGeneration = 0;
    // The loader's names of this load's two files, to abandon them (0: none).
    std::uint64_t mAudioLoad = 0;
    std::uint64_t mContentLoad = 0;

    AdPlacementPolicy mAdPolicy{Clock::time_point{}, false};
    std::optional<Timer> mAdsLoadingTimeout;
    RewardType mCurrentRewardType = RewardType::Ruby;
    SongRef mCurrentRewardSongInfo;

    Subscription mOnProgress;
    Subscription mOnScore;
    Subscription mOnWin;
    Subscription mOnCollision;
    Subscription mOnSettings;
    Subscription mOnRewarded;
    Subscription mOnRewardFailed;
};

}  // namespace vt
