#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/NoteData.h"
#include "content/SongList.h"
#include "foundations/RewardType.h"
#include "foundations/Singleton.h"
#include "foundations/Timer.h"
#include "platform/engine/Event.h"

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

// The game session: which song is played, the run from loading to the result screen, its score,
// combo and lives, pausing, giving up and continuing after a loss. It drives the rider, the
// boss, the scheduler and the screens through a small state machine, and tells the user
// interface what happened only through named game events. The advertising rules (when an
// interstitial may show, the rewarded videos and their payouts) and the analytics calls live here
// too. Exactly one exists, for the whole run of the application.
class GameMgr : public Singleton<GameMgr> {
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
    using Clock = std::chrono::system_clock;

    // A state's name as reports and the command line write it ("TAP_TO_PLAY"); "?" for a number
    // that is no state.
    static const char* StateName(STATE state);
    // The state of that name, if there is one.
    static std::optional<STATE> StateNamed(std::string_view name);

    // References set in the scene.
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
    void GameReload();
    void Revival();
    void RevivalNoThanks();
    void GiveUp();
    void GameLose() { SetState(STATE::LOSE_DELAY); }
    void ResultScreen() { SetState(STATE::RESULT); }
    void BackToMainMenu(const std::string& screen);
    void Pause();
    void Resume();
    bool IsGamePause() const { return mIsGamePause; }
    void SetSong(const SongRef& songInfo);
    int GetLastSongIndex() const;
    std::string GetNotificationSong() const;
    void Share();
    void GameOnProgress(float progress);
    void GameOnScore(bool isPerfect);
    void GameWin();
    void OnCollisionWithObstacle();

    // The advertising rules.
    void ShowInterstitial();
    bool CanShowInterstitial();
    void ResetAdsTimer();
    void IncreaseDeadCountAds() { ++mAdsNumDead; }
    void ShowRewardVideo();
    void ShowRewardVideoForContinue();
    void ShowRewardVideoForUnlock(const SongRef& songInfo);
    void OnRewardVideoWatched(const std::string& placement);
    void OnRewardVideoFailed(const std::string& error);
    // Not connected to the ad network's interstitial events (a shown interstitial does not
    // restart the ad interval).
    void OnIntertitialWatched() { ResetAdsTimer(); }
    void OnIntertitialFailed() {}
    void SetCurrentRewardType(RewardType type) { mCurrentRewardType = type; }

    // Session state (read by the rider, the HUD and tests).
    SongRef mSongCurrent;
    int mNoteStartIndex = 0;
    float mPercentCompleted = 0;
    int mLife = 0;
    int mScore = 0;
    int mCombo = 0;
    int mDiamondReward = 0;
    bool mIsGiveUp = false;
    bool mIsGamePause = false;
    Timer mTimerLose;

    // Advertising state.
    Clock::time_point mAdsTime;
    std::optional<Timer> mAdsLoadingTimeout;
    int mAdsNumDead = 0;
    bool mIsWatchedRV = false;
    RewardType mCurrentRewardType = RewardType::Ruby;
    SongRef mCurrentRewardSongInfo;
    int mFirstTimeDeadCount = 0;

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void EnterLoading();
    void EnterLoseDelay();
    void EnterLose();
    void EnterResult();
    void OnAudioLoaded(std::shared_ptr<AudioClip> clip);
    void OnContentLoaded(NoteList notes);
    void SendEvent(const std::string& name);
    void UpdateBackKey();
    void ResetRun();

    STATE mState = STATE::NONE;
    // Loads answer through callbacks; a run's callbacks check that they still belong to it.
    int mLoadGeneration = 0;
    Subscription mOnProgress;
    Subscription mOnScore;
    Subscription mOnWin;
    Subscription mOnCollision;
    Subscription mOnRewarded;
    Subscription mOnRewardFailed;
};

}  // namespace vt
