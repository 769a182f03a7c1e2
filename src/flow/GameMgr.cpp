#include "flow/GameMgr.h"

#include <iterator>

#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "content/StreamingAssetLoader.h"
#include "flow/SocialShare.h"
#include "foundations/Config.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "screens/Ingame.h"
#include "screens/IngameProgress.h"
#include "screens/Loading.h"
#include "screens/MainMenu.h"
#include "screens/PopupLoading.h"
#include "screens/Result.h"
#include "screens/Revival.h"

namespace vt {
namespace {

constexpr float kLoseDelaySeconds = 3;
constexpr float kWinFadeSeconds = 2;
constexpr float kAdsLoadingTimeoutSeconds = 5;
constexpr const char* kAdsPopup = "Loading";

// In the order of the states' numbers.
constexpr const char* kStateNames[] = {"NONE",        "LOADING", "LOADING_FAILED",
                                       "TAP_TO_PLAY", "PLAYING", "WIN",
                                       "LOSE_DELAY",  "LOSE",    "RESULT"};

AnalyticsService* Analytics(Engine& engine) {
    return engine.FindService<AnalyticsService>();
}
AdService* Ads(Engine& engine) {
    return engine.FindService<AdService>();
}

}  // namespace

const char* GameMgr::StateName(STATE state) {
    const auto index = static_cast<size_t>(state);
    return index < std::size(kStateNames) ? kStateNames[index] : "?";
}

std::optional<GameMgr::STATE> GameMgr::StateNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kStateNames); ++i) {
        if (name == kStateNames[i])
            return static_cast<STATE>(i);
    }
    return std::nullopt;
}

void GameMgr::Awake() {
    if (!RegisterInstance())
        return;
    application().SetVSyncCount(0);
    application().SetTargetFrameRate(60);
    input().SetMultiTouchEnabled(false);

    mOnProgress = Subscription(ObstacleMgr::onProgress, [this](float p) { GameOnProgress(p); });
    mOnScore = Subscription(ObstacleMgr::onScore, [this](bool perfect) { GameOnScore(perfect); });
    mOnWin = Subscription(ObstacleMgr::onWin, [this] { GameWin(); });
    mOnCollision =
        Subscription(Character::onCollisionWithObstacle, [this] { OnCollisionWithObstacle(); });

    mAdsTime = Now();
    mAdsNumDead = 0;
    mIsWatchedRV = false;
    // The session wakes before the profile is loaded: the stored profile says whether this is the
    // first launch (the in-memory default would make every launch a first one).
    mFirstTimeDeadCount = ProfileMgr && ProfileMgr->IsFirstLaunchStored() ? 0 : 9999;
    mTimerLose.SetDuration(kLoseDelaySeconds);

    if (AdService* ads = Ads(engine())) {
        ads->Init(AdAppKey);
        mOnRewarded =
            Subscription(ads->onRewardedVideoRewarded,
                         [this](const std::string& placement) { OnRewardVideoWatched(placement); });
        mOnRewardFailed =
            Subscription(ads->onRewardedVideoShowFailed,
                         [this](const std::string& error) { OnRewardVideoFailed(error); });
    }
}

void GameMgr::SendEvent(const std::string& name) {
    engine().Service<GameEventBus>().Send(name);
}

// ---- States ---------------------------------------------------------------------------------

void GameMgr::SetState(STATE value) {
    mState = value;
    switch (value) {
        case STATE::LOADING:
            EnterLoading();
            break;
        case STATE::LOADING_FAILED:
            if (UIViewLoading)
                UIViewLoading->ShowLoadingError();
            break;
        case STATE::TAP_TO_PLAY:
            if (UIViewIngame)
                UIViewIngame->ShowTutorial();
            break;
        case STATE::PLAYING:
            if (Character)
                Character->Run();
            if (ObstacleMgr)
                ObstacleMgr->Init(mNoteStartIndex);
            break;
        case STATE::LOSE_DELAY:
            EnterLoseDelay();
            break;
        case STATE::LOSE:
            EnterLose();
            break;
        case STATE::RESULT:
            EnterResult();
            break;
        case STATE::NONE:
        case STATE::WIN:
            break;
    }
}

void GameMgr::EnterLoading() {
    if (MainCamera)
        MainCamera->SetEnabled(true);
    if (MainAudio) {
        MainAudio->Stop();
        engine().Service<TweenManager>().Kill(MainAudio, true);
    }
    const std::string audioFile = mSongCurrent ? mSongCurrent->Path + ".mp3" : ".mp3";
    const int generation = ++mLoadGeneration;
    StreamingAssetLoader::Instance()->LoadAudioClip(
        audioFile, "Audios",
        [this, generation](float progress) {
            if (generation == mLoadGeneration && UIViewLoading) {
                UIViewLoading->SetProgressInfo("Loading audio", progress);
            }
        },
        [this, generation](std::shared_ptr<AudioClip> clip) {
            if (generation == mLoadGeneration)
                OnAudioLoaded(std::move(clip));
        });
    mLife = Config::Remote.Life.Max;
    if (UIViewIngame) {
        UIViewIngame->InitLife();
        UIViewIngame->SetLife(mLife);
    }
    if (AdService* ads = Ads(engine()))
        ads->LoadInterstitial();
}

void GameMgr::OnAudioLoaded(std::shared_ptr<AudioClip> clip) {
    if (!clip) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    Log::Info("Load audio success");
    if (MainAudio) {
        if (const auto& old = MainAudio->clip())
            old->UnloadAudioData();
        MainAudio->SetClip(clip);
        MainAudio->SetLoop(false);
        MainAudio->SetVolume(1);
    }
    if (ObstacleMgr)
        ObstacleMgr->Reset();
    if (Character)
        Character->Init();
    if (Boss)
        Boss->Init(Character ? &Character->transform() : nullptr, mNoteStartIndex > 0);
    const std::string contentFile = mSongCurrent ? mSongCurrent->Path + ".bin" : ".bin";
    const int generation = mLoadGeneration;
    StreamingAssetLoader::Instance()->LoadVelorinContentFile(
        contentFile, "Audios", Difficulty::Easy,
        [this, generation](float) {
            if (generation == mLoadGeneration && UIViewLoading) {
                UIViewLoading->SetProgressInfo("Loading level", 1);
            }
        },
        [this, generation](NoteList notes) {
            if (generation == mLoadGeneration)
                OnContentLoaded(std::move(notes));
        });
}

void GameMgr::OnContentLoaded(NoteList notes) {
    if (!notes) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    Log::Info("Load bin success");
    if (ObstacleMgr)
        ObstacleMgr->SetNotes(std::move(notes));
    SetState(STATE::TAP_TO_PLAY);
    SendEvent("loading_completed");
}

void GameMgr::EnterLoseDelay() {
    mPercentCompleted = ObstacleMgr ? ObstacleMgr->GetPercentCompleted() : 0;
    if (MainAudio)
        MainAudio->Stop();
    if (ObstacleMgr)
        ObstacleMgr->Dead();
    if (Character)
        Character->Dead();
    mTimerLose.Reset();
    if (UIViewIngame)
        UIViewIngame->SetPauseButton(false);
}

void GameMgr::EnterLose() {
    ++mAdsNumDead;
    if (UIViewRevival)
        UIViewRevival->SetInfo(mSongCurrent, mPercentCompleted, mScore);
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelFailed(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    if (!mIsGiveUp) {
        SendEvent("revival");
        return;
    }
    mIsGiveUp = false;
    SetState(STATE::RESULT);
}

void GameMgr::EnterResult() {
    if (ObstacleMgr)
        ObstacleMgr->Reset();
    const int stars =
        UIViewIngame && UIViewIngame->IngameProgress ? UIViewIngame->IngameProgress->mStar : 0;
    if (ProfileMgr && mSongCurrent) {
        ProfileMgr->UpdateSongComplete(mSongCurrent);
        ProfileMgr->UpdateSongProcess(mSongCurrent, stars,
                                      static_cast<int>(mPercentCompleted * 100));
    }
    if (UIViewResult) {
        UIViewResult->SetInfo(mSongCurrent ? mSongCurrent->Name : "", mScore, stars, mDiamondReward,
                              SongMgr ? SongMgr->GetSuggestSongs(mSongCurrent) : nullptr);
    }
    SendEvent("result");
}

// ---- Per frame ------------------------------------------------------------------------------

void GameMgr::Update() {
    const float dt = time().deltaTime();
    switch (mState) {
        case STATE::TAP_TO_PLAY:
            if (!mIsGamePause && input().GetMouseButton(0)) {
                if (UIViewIngame)
                    UIViewIngame->HideTutorial();
                SetState(STATE::PLAYING);
            }
            break;
        case STATE::LOSE_DELAY:
            mTimerLose.Update(dt);
            if (mTimerLose.JustFinished())
                SetState(STATE::LOSE);
            break;
        default:
            break;
    }
    if (mAdsLoadingTimeout) {
        mAdsLoadingTimeout->Update(dt);
        if (mAdsLoadingTimeout->JustFinished()) {
            mAdsLoadingTimeout.reset();
            engine().Service<PopupManager>().Hide(kAdsPopup);
        }
    }
    UpdateBackKey();
}

void GameMgr::UpdateBackKey() {
    if (!input().backKeyDown() || !UIViewMainMenu)
        return;
    if (!UIViewMainMenu->gameObject().activeInHierarchy())
        return;
    // Hides the last shown popup when it hides on the back button; nothing without a popup.
    engine().Service<PopupManager>().HandleBack();
}

void GameMgr::OnApplicationPause(bool paused) {
    if (AdService* ads = Ads(engine()))
        ads->OnApplicationPause(paused);
}

// ---- Runs -----------------------------------------------------------------------------------

void GameMgr::ResetRun() {
    mScore = 0;
    mCombo = 0;
    mDiamondReward = 0;
    mNoteStartIndex = 0;
    if (UIViewIngame) {
        UIViewIngame->SetScore(0);
        UIViewIngame->SetCombo(0);
        if (UIViewIngame->IngameProgress) {
            UIViewIngame->IngameProgress->mStar = 0;
            UIViewIngame->IngameProgress->mProgressValue = 0;
        }
    }
}

void GameMgr::GameInit() {
    ResetRun();
    if (ProfileMgr && mSongCurrent)
        ProfileMgr->SetLastSongId(mSongCurrent->Id);
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelStart(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    SetState(STATE::LOADING);
}

void GameMgr::GameRetry() {
    ResetRun();
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelRestart(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    SetState(STATE::LOADING);
}

void GameMgr::GameReload() {
    if (UIViewLoading)
        UIViewLoading->HideLoadingError();
    GameInit();
}

void GameMgr::GameOnScore(bool isPerfect) {
    if (isPerfect) {
        ++mCombo;
        if (Character)
            Character->GotCoin();
        mScore += mCombo;
    } else {
        mCombo = 0;
        mScore += 1;
    }
    if (UIViewIngame) {
        UIViewIngame->SetCombo(mCombo);
        UIViewIngame->SetScore(mScore);
    }
}

void GameMgr::GameOnProgress(float progress) {
    if (!UIViewIngame || !UIViewIngame->IngameProgress)
        return;
    if (progress == 0)
        UIViewIngame->IngameProgress->mStar = 0;
    UIViewIngame->IngameProgress->mProgressValue = progress;
}

void GameMgr::OnCollisionWithObstacle() {
    --mLife;
    if (UIViewIngame)
        UIViewIngame->SetLife(mLife);
    if (Config::Remote.Life.Max > 1 && Character)
        Character->HeartBreak(mLife == 0);
    if (mLife == 0)
        SetState(STATE::LOSE_DELAY);
    engine().Service<Haptics>().Vibrate();
}

void GameMgr::GameWin() {
    if (MainAudio) {
        AudioSource* audio = MainAudio;
        engine()
            .Service<TweenManager>()
            .To([audio] { return audio->volume(); }, [audio](float v) { audio->SetVolume(v); }, 0,
                kWinFadeSeconds, audio)
            .SetLink(audio->gameObject().lifetime())
            .OnComplete([this, audio] {
                audio->Stop();
                audio->SetVolume(1);
                if (ObstacleMgr)
                    ObstacleMgr->Dead();
                // A won run reached the whole song: it is recorded as 100 %, not as whatever an
                // earlier death of the run measured.
                mPercentCompleted = 1;
                SetState(STATE::RESULT);
            });
    } else {
        mPercentCompleted = 1;
    }
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelComplete(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    if (UIViewIngame && UIViewIngame->IngameProgress)
        UIViewIngame->IngameProgress->mProgressValue = 1;
}

void GameMgr::GiveUp() {
    mIsGiveUp = true;
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelSkipped(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    SetState(STATE::LOSE_DELAY);
}

void GameMgr::Revival() {
    mNoteStartIndex = ObstacleMgr ? ObstacleMgr->GetNoteIndex() : 0;
    mCombo = 0;
    if (UIViewIngame) {
        UIViewIngame->SetCombo(0);
        if (IngameProgress* progress = UIViewIngame->IngameProgress) {
            progress->mStar = 0;
            progress->mProgressValue = 0;
            const float reached = ObstacleMgr ? ObstacleMgr->GetPercentCompleted() : 0;
            if (reached == 0)
                progress->mStar = 0;
            progress->mProgressValue = reached;
        }
    }
    SendEvent("continue_completed");
    SetState(STATE::LOADING);
}

void GameMgr::RevivalNoThanks() {
    SendEvent("no_thanks");
    SetState(STATE::RESULT);
}

void GameMgr::BackToMainMenu(const std::string& /*screen*/) {
    if (MainAudio)
        engine().Service<TweenManager>().Kill(MainAudio, true);
    SetState(STATE::NONE);
}

void GameMgr::Pause() {
    if (mState != STATE::TAP_TO_PLAY && MainAudio)
        MainAudio->Pause();
    mIsGamePause = true;
    time().SetTimeScale(0);
}

void GameMgr::Resume() {
    if (mState != STATE::TAP_TO_PLAY && MainAudio)
        MainAudio->UnPause();
    mIsGamePause = false;
    time().SetTimeScale(1);
}

void GameMgr::SetSong(const SongRef& songInfo) {
    mSongCurrent = songInfo;
    if (ProfileMgr && songInfo)
        ProfileMgr->SetLastSongId(songInfo->Id);
}

int GameMgr::GetLastSongIndex() const {
    return SongMgr && ProfileMgr ? SongMgr->GetSongIndexById(ProfileMgr->LastSongId()) : 0;
}

std::string GameMgr::GetNotificationSong() const {
    const SongRef song = SongMgr ? SongMgr->GetSuggestSongs(nullptr) : nullptr;
    return song ? song->Name : "";
}

void GameMgr::Share() {
    if (UIViewResult)
        SocialShare::Instance()->Share(UIViewResult->GetScore());
}

// ---- Advertising ----------------------------------------------------------------------------

bool GameMgr::CanShowInterstitial() {
    const ConfigAds& ads = Config::Remote.Ads;
    if (Config::IsTestBuild)
        return false;
    AdService* network = Ads(engine());
    if (!network || !network->IsInterstitialReady())
        return false;
    const float elapsed = std::chrono::duration<float>(Now() - mAdsTime).count();
    Log::Info("Check CanShowInterstitial" + std::to_string(elapsed));
    if (elapsed >= ads.DelayBeforeFirstFS)
        return true;
    if (elapsed >= ads.DelayBetweenFS)
        return true;
    if (static_cast<float>(mAdsNumDead) >= ads.MaxGamesBetweenFS)
        return true;
    if (!mIsWatchedRV)
        return false;
    if (elapsed >= ads.DelayBetweenRVAndFS) {
        mIsWatchedRV = false;
        return true;
    }
    return false;
}

void GameMgr::ShowInterstitial() {
    if (!CanShowInterstitial())
        return;
    if (mFirstTimeDeadCount >= Config::Remote.Ads.MaxFailBetweenFS - 1) {
        Log::Info("ShowInterstitial");
        Ads(engine())->ShowInterstitial();
        return;
    }
    Log::Info("ShowInterstitial MaxFailBetweenFS");
    ++mFirstTimeDeadCount;
}

void GameMgr::ResetAdsTimer() {
    mAdsTime = Now();
    mAdsNumDead = 0;
}

void GameMgr::ShowRewardVideo() {
    if (Config::IsTestBuild) {
        OnRewardVideoWatched("");
        return;
    }
    engine().Service<PopupManager>().Show(kAdsPopup);
    std::weak_ptr<void> alive = gameObject().lifetime();
    StreamingAssetLoader::Instance()->CheckInternet([this, alive](bool reachable) {
        if (alive.expired())
            return;
        AdService* ads = Ads(engine());
        if (reachable && ads && ads->IsRewardedVideoAvailable()) {
            mAdsLoadingTimeout.emplace();
            mAdsLoadingTimeout->SetDuration(kAdsLoadingTimeoutSeconds);
            ads->ShowRewardedVideo();
            return;
        }
        if (Popup* popup = engine().Service<PopupManager>().Find(kAdsPopup)) {
            if (auto* waiting = popup->gameObject().GetComponent<PopupLoading>())
                waiting->ShowError();
        }
    });
}

void GameMgr::ShowRewardVideoForContinue() {
    mCurrentRewardType = RewardType::Continue;
    ShowRewardVideo();
}

void GameMgr::ShowRewardVideoForUnlock(const SongRef& songInfo) {
    mCurrentRewardType = RewardType::UnlockSong;
    mCurrentRewardSongInfo = songInfo;
    ShowRewardVideo();
}

void GameMgr::OnRewardVideoWatched(const std::string& /*placement*/) {
    switch (mCurrentRewardType) {
        case RewardType::Continue:
            Revival();
            break;
        case RewardType::UnlockSong:
            if (SongMgr && UIViewMainMenu && mCurrentRewardSongInfo) {
                UIViewMainMenu->UnLockSong(SongMgr->GetSongIndexById(mCurrentRewardSongInfo->Id));
            }
            break;
        default:
            break;
    }
    mIsWatchedRV = true;
    ResetAdsTimer();
    engine().Service<PopupManager>().Hide(kAdsPopup);
}

void GameMgr::OnRewardVideoFailed(const std::string& /*error*/) {
    engine().Service<PopupManager>().Hide(kAdsPopup);
}

}  // namespace vt
