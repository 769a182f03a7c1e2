/*
 * Drives one song session as a state machine: SetState stores the new state and runs its entry
 * work, which may itself set a further state. A run loads its audio, then its note content, waits
 * for a tap and plays; from there the events of the obstacles and the character lead to a win or a
 * loss. A win fades out into the result, while a loss waits a moment and then offers a continue,
 * which goes through loading again. Both loads carry a generation number, so that answers from an
 * abandoned load are dropped. Pausing is not a state but a flag, a time scale and a resume
 * countdown beside it. Rewarded videos feed back into the same flow, as a continue or as an
 * unlocked song.
 */
#include "flow/GameMgr.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "content/PlayerSettings.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "content/StreamingAssetLoader.h"
#include "flow/SocialShare.h"
#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rumble.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "screens/Ingame.h"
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
constexpr const char* kGiveUpPopup = "GiveUp";
// A hit is felt strongly, a near miss lightly.
constexpr float kHitRumble = 1.0f;
constexpr double kHitRumbleSeconds = 0.25;
constexpr float kNearMissRumble = 0.3f;
constexpr double kNearMissRumbleSeconds = 0.06;

// In the order of the states' numbers.
constexpr const char* kStateNames[] = {"NONE",        "LOADING", "LOADING_FAILED",
                                       "TAP_TO_PLAY", "PLAYING", "WIN",
                                       "LOSE_DELAY",  "LOSE",    "RESULT"};

// May return null, and the session then runs without analytics, so test the result before using
// it.
AnalyticsService* Analytics(Engine& engine) {
    return engine.FindService<AnalyticsService>();
}
AdService* Ads(Engine& engine) {
    return engine.FindService<AdService>();
}

}  // namespace

// Relies on the table having the same order as the enum. A number outside its nine entries gives
// "?", and a negative one does too, because the cast to size_t turns it into a huge index.
const char* GameMgr::StateName(STATE state) {
    const auto index = static_cast<size_t>(state);
    return index < std::size(kStateNames) ? kStateNames[index] : "?";
}

// The position of the match is the state's number, so "WIN" at index 5 becomes state 5. The match
// is exact, including upper case.
std::optional<GameMgr::STATE> GameMgr::StateNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kStateNames); ++i) {
        if (name == kStateNames[i])
            return static_cast<STATE>(i);
    }
    return std::nullopt;
}

// Gathers every missing name before logging, so one start shows all the gaps in the scene and not
// just the first.
bool GameMgr::CheckReferences() const {
    const std::pair<const char*, const void*> references[] = {
        {"MainCamera", MainCamera},       {"MainAudio", MainAudio},
        {"Character", Character},         {"Boss", Boss},
        {"ObstacleMgr", ObstacleMgr},     {"SongMgr", SongMgr},
        {"ProfileMgr", ProfileMgr},       {"UIViewMainMenu", UIViewMainMenu},
        {"UIViewLoading", UIViewLoading}, {"UIViewIngame", UIViewIngame},
        {"UIViewRevival", UIViewRevival}, {"UIViewResult", UIViewResult},
    };
    std::string missing;
    for (const auto& [name, reference] : references) {
        if (!reference)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    // IngameProgress can be looked at only once UIViewIngame itself is known to be set; a missing
    // view is already in the list.
    if (UIViewIngame && !UIViewIngame->IngameProgress)
        missing += (missing.empty() ? "" : ", ") + std::string("UIViewIngame.IngameProgress");
    if (missing.empty())
        return true;
    Log::Error("GameMgr: the scene did not set " + missing + "; the session stays off");
    return false;
}

void GameMgr::Awake() {
    if (!RegisterInstance())
        return;
    // Everything below relies on the scene's references, so none of it is checked again.
    if (!CheckReferences()) {
        // Nothing is subscribed yet at this point, so no obstacle, collision or advertising event
        // can reach a session whose references are null.
        SetEnabled(false);
        return;
    }
    application().SetVSyncCount(0);
    application().SetTargetFrameRate(60);
    input().SetMultiTouchEnabled(false);

    mOnProgress = Subscription(ObstacleMgr::onProgress, [this](float p) { GameOnProgress(p); });
    mOnScore = Subscription(ObstacleMgr::onScore, [this](bool perfect) { GameOnScore(perfect); });
    mOnWin = Subscription(ObstacleMgr::onWin, [this] { GameWin(); });
    mOnCollision =
        Subscription(Character::onCollisionWithObstacle, [this] { OnCollisionWithObstacle(); });
    // A new offset (calibrated, stepped, or another sound output's) moves the obstacles at once.
    mOnSettings = Subscription(engine().Service<PlayerSettings>().onChanged,
                               [this](const PlayerSettings& settings) {
                                   ObstacleMgr->SetAudioOffset(settings.audioOffsetSeconds());
                               });

    // The session wakes before the profile is loaded: the stored profile says whether this is the
    // first launch (the in-memory default would make every launch a first one).
    mIsFirstLaunch = ProfileMgr->IsFirstLaunchStored();
    // Must follow the line that reads mIsFirstLaunch, because the policy is built with that answer
    // and with the present time as its start.
    mAdPolicy = AdPlacementPolicy(Now(), mIsFirstLaunch);
    // The duration is set once here; EnterLoseDelay only resets the timer for each loss.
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
    // The state is stored before its entry work because that work can call SetState again:
    // EnterLoading can end in LOADING_FAILED, and EnterLose in RESULT. Nothing after the switch
    // touches mState, so the innermost call wins. Transitions are not checked, and setting the
    // present state again repeats its entry work, which is how a reload starts.
    mState = value;
    switch (value) {
        case STATE::LOADING:
            EnterLoading();
            break;
        case STATE::LOADING_FAILED: {
            // The reason is read on entering the state because the loader keeps it only until
            // another load fails. Without a loader there is no reason to read, and the screen gets
            // Kind::None.
            const StreamingAssetLoader* loader = StreamingAssetLoader::Registered();
            UIViewLoading->ShowLoadingError(loader ? loader->lastFailure().kind
                                                   : LoadFailure::Kind::None);
            break;
        }
        case STATE::TAP_TO_PLAY:
            UIViewIngame->ShowTutorial();
            break;
        case STATE::PLAYING:
            Character->Run();
            ObstacleMgr->SetAudioOffset(engine().Service<PlayerSettings>().audioOffsetSeconds());
            // The start index is what lets a continue pick up in mid-song: Revival hands the note
            // reached to mRun, and it survives the reload in between.
            ObstacleMgr->Init(mRun.noteStartIndex());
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
        // These two have no entry work: for WIN, GameWin does the rest itself after setting the
        // state.
        case STATE::NONE:
        case STATE::WIN:
            break;
    }
}

void GameMgr::EnterLoading() {
    MainCamera->SetEnabled(true);
    MainAudio->Stop();
    // The win fade from GameWin has MainAudio as its target. Left running, it would go on lowering
    // the volume while the next song is being prepared.
    engine().Service<TweenManager>().Kill(MainAudio, true);
    const std::string audioFile = mSongCurrent ? mSongCurrent->Path + ".mp3" : ".mp3";
    // Each callback below captures this number by value and compares it with the member when it
    // runs. If load 3 is still pending when a retry makes the number 4, the late clip of load 3 no
    // longer matches and is ignored instead of being installed over the new one.
    const int generation = ++mLoadGeneration;
    StreamingAssetLoader* loader = StreamingAssetLoader::Instance();
    if (!loader) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    // The content load starts only after the audio has arrived. Clearing the old id keeps
    // CancelLoading from passing on one that belongs to an earlier run.
    mContentLoad = 0;
    const std::string songId = mSongCurrent ? mSongCurrent->Id : "";
    mAudioLoad = loader->LoadAudioClip(
        audioFile, "Audios", songId,
        [this, generation, loader, audioFile](float progress) {
            if (generation != mLoadGeneration)
                return;
            // A song of the player's own is charted and rendered first, which takes a while.
            UIViewLoading->SetProgressInfo(
                loader->IsBeingMade(audioFile) ? "Making your song" : "Loading audio", progress);
        },
        [this, generation](std::shared_ptr<AudioClip> clip) {
            if (generation == mLoadGeneration)
                OnAudioLoaded(std::move(clip));
        });
    // Lives are refilled on every load, and a continue passes through here too, so it starts with
    // full lives while its score is kept.
    mRun.SetLives(Config::Remote.Life.Max);
    UIViewIngame->InitLife();
    UIViewIngame->SetLife(mRun.lives());
    if (AdService* ads = Ads(engine()))
        ads->LoadInterstitial();
}

void GameMgr::OnAudioLoaded(std::shared_ptr<AudioClip> clip) {
    if (!clip) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    Log::Info("Load audio success");
    // Releases the previous song's samples before the source gets the new clip. The loader gives
    // each request a clip of its own, so this does not silence another holder of the same samples.
    if (const auto& old = MainAudio->clip())
        old->UnloadAudioData();
    // The clip is copied and not moved, because its length is still needed for the content request
    // at the end.
    MainAudio->SetClip(clip);
    MainAudio->SetLoop(false);
    MainAudio->SetVolume(1);
    ObstacleMgr->Reset();
    Character->Init();
    // The boss gets the character's transform, so the character is initialised first. The second
    // argument is true when the run starts past the first note, as after a continue.
    Boss->Init(&Character->transform(), mRun.noteStartIndex() > 0);
    const std::string contentFile = mSongCurrent ? mSongCurrent->Path + ".bin" : ".bin";
    // The number is read but not raised: content and audio belong to the same load, so a single
    // increment in CancelLoading or EnterLoading invalidates both stages.
    const int generation = mLoadGeneration;
    StreamingAssetLoader* loader = StreamingAssetLoader::Instance();
    if (!loader) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    // The chart is checked against the audio it will be played with.
    mContentLoad = loader->LoadVelorinContentFile(
        contentFile, "Audios", mSongCurrent ? mSongCurrent->Id : "", mDifficulty,
        [this, generation](float) {
            if (generation == mLoadGeneration)
                UIViewLoading->SetProgressInfo("Loading level", 1);
        },
        [this, generation](NoteList notes) {
            if (generation == mLoadGeneration)
                OnContentLoaded(std::move(notes));
        },
        clip->lengthSeconds());
}

void GameMgr::OnContentLoaded(NoteList notes) {
    if (!notes) {
        SetState(STATE::LOADING_FAILED);
        return;
    }
    Log::Info("Load bin success");
    ObstacleMgr->SetNotes(std::move(notes));
    // The notes are in place before the state lets a tap start the run, and the event goes out
    // last, so its listeners find the session already waiting for the tap.
    SetState(STATE::TAP_TO_PLAY);
    SendEvent("loading_completed");
}

void GameMgr::EnterLoseDelay() {
    // The completed part is read before ObstacleMgr->Dead(), so the recorded percentage is the one
    // at the moment of the loss.
    mRun.Lost(ObstacleMgr->GetPercentCompleted());
    MainAudio->Stop();
    ObstacleMgr->Dead();
    Character->Dead();
    mTimerLose.Reset();
    UIViewIngame->SetPauseButton(false);
}

void GameMgr::EnterLose() {
    mAdPolicy.CountDeath();
    UIViewRevival->SetInfo(mSongCurrent, mRun.percentCompleted(), mRun.score());
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelFailed(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    // A give-up skips the offer to continue and goes straight to the result. Otherwise the session
    // stays in LOSE until Revival or RevivalNoThanks moves it on. The flag is cleared before
    // leaving, so that the next ordinary loss gets its offer.
    if (!mIsGiveUp) {
        SendEvent("revival");
        return;
    }
    mIsGiveUp = false;
    SetState(STATE::RESULT);
}

bool GameMgr::RecordRun() {
    if (!mSongCurrent)
        return false;
    // The fraction is stored as a whole percentage with the rest cut off, not rounded: 0.427
    // becomes 42. Without a song nothing is recorded and the function returns before this.
    ProfileMgr->UpdateSongProcess(mSongCurrent, mDifficulty, mRun.stars(),
                                  static_cast<int>(mRun.percentCompleted() * 100));
    const bool newBest = ProfileMgr->UpdateBestScore(mSongCurrent, mDifficulty, mRun.score());
    // The menu stays built under the run: its cell of the song shows the new progress at once.
    UIViewMainMenu->RefreshSongProgressInfo(SongMgr->GetSongIndexById(mSongCurrent->Id));
    return newBest;
}

void GameMgr::EnterResult() {
    ObstacleMgr->Reset();
    if (mSongCurrent)
        ProfileMgr->UpdateSongComplete(mSongCurrent);
    // Won, given-up and declined runs all arrive here. Recording has to come before the best score
    // is read below, so that this run can count in it; the flag is kept because Share uses it
    // later.
    mIsNewBest = RecordRun();
    UIViewResult->SetInfo(mSongCurrent ? mSongCurrent->Name : "", mRun.score(), mRun.stars(),
                          mRun.diamonds(), SongMgr->GetSuggestSongs(mSongCurrent));
    const std::int64_t best =
        mSongCurrent ? mSongCurrent->ProgressOn(static_cast<int>(mDifficulty)).Best : 0;
    UIViewResult->SetBest(best, mIsNewBest);
    SendEvent("result");
}

// ---- Per frame ------------------------------------------------------------------------------

void GameMgr::Update() {
    UpdateResumeCountdown();
    const float dt = time().deltaTime();
    switch (mState) {
        case STATE::TAP_TO_PLAY:
            // A pause before the first tap leaves the state at TAP_TO_PLAY. Without the flag test,
            // a press on the pause popup would start the run behind it.
            if (!mIsGamePause &&
                (input().GetMouseButton(0) || engine().Service<PlayerActions>().tap())) {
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
    // Set only once a rewarded video has been asked for. It takes the waiting popup down after
    // five seconds even if the network reports neither a reward nor a failure, so the popup cannot
    // stay for ever.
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
    if (!engine().Service<PlayerActions>().back())
        return;
    if (mState == STATE::LOADING || mState == STATE::LOADING_FAILED) {
        // With a popup up the key belongs to it (it closes if it hides on back).
        if (!engine().Service<PopupManager>().HandleBack())
            CancelLoading();
        return;
    }
    // Outside loading, the key counts only while the menu is showing; during a run it does nothing
    // here.
    if (!UIViewMainMenu->gameObject().activeInHierarchy())
        return;
    // Hides the last shown popup when it hides on the back button; without a popup the menu
    // asks whether to quit.
    if (!engine().Service<PopupManager>().HandleBack())
        UIViewMainMenu->AskToQuit();
}

void GameMgr::OnApplicationPause(bool paused) {
    if (AdService* ads = Ads(engine()))
        ads->OnApplicationPause(paused);
    // A countdown does not run on while the player is away: they resume again from the popup.
    if (paused && mResumeLeft >= 0) {
        // Only the countdown is dropped, without EndPause: the pause flag stays set and the time
        // scale stays 0, so the game is still paused behind the popup and Resume can start a fresh
        // countdown.
        mResumeLeft = -1;
        engine().Service<PopupManager>().Show(kGiveUpPopup);
    }
}

// ---- Runs -----------------------------------------------------------------------------------

void GameMgr::ResetRun() {
    // Used for a new run and a retry, but not by Revival, which must keep the score and the note
    // reached.
    mRun.Reset();
    UIViewIngame->SetScore(0);
    UIViewIngame->SetCombo(0);
}

void GameMgr::GameInit() {
    ResetRun();
    if (mSongCurrent) {
        // Stored before loading begins, so the song is remembered as the last one even if its
        // files then fail to load.
        ProfileMgr->SetLastSongId(mSongCurrent->Id);
        // A song played is no longer new, on its cell as in the profile.
        ProfileMgr->UpdateSongTag(mSongCurrent);
        UIViewMainMenu->RefreshSongProgressInfo(SongMgr->GetSongIndexById(mSongCurrent->Id));
    }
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
    UIViewLoading->HideLoadingError();
    // Goes through GameInit and not GameRetry, so the attempt is reported as a level start, and a
    // continue that failed to load begins again as a fresh run.
    GameInit();
}

void GameMgr::CancelLoading() {
    if (mState != STATE::LOADING && mState != STATE::LOADING_FAILED)
        return;
    // Whatever of this load still answers belongs to no run from here.
    ++mLoadGeneration;
    if (StreamingAssetLoader* loader = StreamingAssetLoader::Registered()) {
        // Both ids can be passed whatever stage the load is in, because the loader ignores 0 and
        // loads that have already answered. The exchange clears them, so a later cancel cannot
        // name them again.
        loader->Cancel(std::exchange(mAudioLoad, 0));
        loader->Cancel(std::exchange(mContentLoad, 0));
    }
    Log::Info("GameMgr: the loading of " + (mSongCurrent ? mSongCurrent->Name : std::string("?")) +
              " was left for the menu");
    // A run left while it reloaded for a continue keeps how far it got, as its result would
    // have; a fresh run has nothing yet, and the profile keeps only improvements.
    RecordRun();
    UIViewLoading->HideLoadingError();
    MainAudio->Stop();
    BackToMainMenu("MainMenu");
    SendEvent("home_finish");
}

void GameMgr::GameOnScore(bool isPerfect) {
    // The run counts the pass first, so the combo and score shown below already include it. A
    // perfect pass is the near miss that earns the coin and the light rumble.
    mRun.Pass(isPerfect);
    if (isPerfect) {
        Character->GotCoin();
        Vibrate(kNearMissRumble, kNearMissRumbleSeconds);
    }
    UIViewIngame->SetCombo(mRun.combo());
    UIViewIngame->SetScore(mRun.score());
}

void GameMgr::GameOnProgress(float progress) {
    mRun.SetProgress(progress);
}

void GameMgr::OnCollisionWithObstacle() {
    const int lives = mRun.LoseLife();
    UIViewIngame->SetLife(lives);
    // With a single life there are no hearts to break, so the effect is skipped. Its argument
    // tells the character whether this was the last life.
    if (Config::Remote.Life.Max > 1)
        Character->HeartBreak(lives == 0);
    if (lives == 0)
        SetState(STATE::LOSE_DELAY);
    Vibrate(kHitRumble, kHitRumbleSeconds);
}

void GameMgr::Vibrate(float strength, double seconds) {
    if (!engine().Service<PlayerSettings>().vibration())
        return;
    // Only a full-strength hit (1.0) also triggers the device's haptics; a near miss (0.3) is
    // below the threshold and reaches the rumble alone. The player's vibration setting above turns
    // off both.
    if (strength >= kHitRumble)
        engine().Service<Haptics>().Vibrate();
    if (Rumble* rumble = engine().FindService<Rumble>())
        rumble->Play(strength, seconds);
}

void GameMgr::GameWin() {
    // The last note is reached: the run is won and can no longer be paused or given up.
    SetState(STATE::WIN);
    UIViewIngame->SetPauseButton(false);
    AudioSource* audio = MainAudio;
    // Fades the music from its present volume to 0 over two seconds while the state stays WIN. The
    // link to the audio object's lifetime matters because the lambdas hold a raw pointer to the
    // source.
    engine()
        .Service<TweenManager>()
        .To([audio] { return audio->volume(); }, [audio](float v) { audio->SetVolume(v); }, 0,
            kWinFadeSeconds, audio)
        .SetLink(audio->gameObject().lifetime())
        .OnComplete([this, audio] {
            audio->Stop();
            // Put back to full after the stop, so that the faded source is not left silent for its
            // next use.
            audio->SetVolume(1);
            ObstacleMgr->Dead();
            SetState(STATE::RESULT);
        });
    // A won run reached the whole song: it is recorded as 100 %, not as whatever an earlier death
    // of the run measured, with every star.
    mRun.Won();
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelComplete(mSongCurrent ? mSongCurrent->Name : "", "");
    }
}

bool GameMgr::CanPause() const {
    return mState == STATE::TAP_TO_PLAY || mState == STATE::PLAYING;
}

void GameMgr::GiveUp() {
    // A run ends once: a give-up that comes after the last note or the last life changes nothing.
    if (!CanPause())
        return;
    // A give-up during the resume's countdown lets time run at once, for the lose delay.
    if (mResumeLeft >= 0)
        EndPause();
    // Has to be set before the state changes: EnterLose reads it once the lose delay has run out,
    // three seconds later.
    mIsGiveUp = true;
    if (AnalyticsService* analytics = Analytics(engine())) {
        analytics->LevelSkipped(mSongCurrent ? mSongCurrent->Name : "", "");
    }
    SetState(STATE::LOSE_DELAY);
}

void GameMgr::Revival() {
    // The position is taken while the obstacles still hold it; the load started below resets them
    // as soon as the audio arrives. There is no ResetRun here, so the score carries over and only
    // the combo display is cleared.
    mRun.Continue(ObstacleMgr->GetNoteIndex(), ObstacleMgr->GetPercentCompleted());
    UIViewIngame->SetCombo(0);
    SendEvent("continue_completed");
    SetState(STATE::LOADING);
}

void GameMgr::RevivalNoThanks() {
    SendEvent("no_thanks");
    SetState(STATE::RESULT);
}

void GameMgr::BackToMainMenu(const std::string& /*screen*/) {
    // The fade is ended first and the state set last, so whatever ending it sets off, the session
    // finishes in NONE.
    engine().Service<TweenManager>().Kill(MainAudio, true);
    SetState(STATE::NONE);
}

void GameMgr::Pause() {
    // A negative value means that no countdown runs. A pause during the countdown therefore
    // cancels it, and the next resume counts from the start.
    mResumeLeft = -1;
    // Before the first tap the music has not started, so there is nothing to hold. EndPause makes
    // the same test, and the two agree because a tap cannot start the run while the pause flag is
    // set.
    if (mState != STATE::TAP_TO_PLAY) {
        MainAudio->Pause();
        ObstacleMgr->PauseBeatSounds(true);
    }
    mIsGamePause = true;
    time().SetTimeScale(0);
}

void GameMgr::Resume() {
    // Only a paused run in play gets the countdown. Before the first tap nothing is moving yet, so
    // the pause simply ends at once.
    if (!mIsGamePause || mState != STATE::PLAYING) {
        EndPause();
        return;
    }
    // The player gets ready before the obstacles move again; a second resume while counting
    // changes nothing.
    if (mResumeLeft < 0)
        mResumeLeft = kResumeCountdownSeconds;
}

int GameMgr::ResumeCountdown() const {
    // Rounded up so that the display counts whole seconds down to 1: 2.1 left shows 3, and 0.4
    // left shows 1. No countdown shows 0.
    return mResumeLeft < 0 ? 0 : static_cast<int>(std::ceil(mResumeLeft));
}

void GameMgr::UpdateResumeCountdown() {
    if (mResumeLeft < 0)
        return;
    // Real time: the game's own time stands still while it counts.
    mResumeLeft -= time().unscaledDeltaTime();
    if (mResumeLeft <= 0)
        EndPause();
}

void GameMgr::EndPause() {
    // The music plays on from the sample where it stopped, and the clock moves again with the
    // next frame, as the next frame's samples are heard: the two stay as they were.
    mResumeLeft = -1;
    if (mState != STATE::TAP_TO_PLAY) {
        MainAudio->UnPause();
        ObstacleMgr->PauseBeatSounds(false);
    }
    mIsGamePause = false;
    time().SetTimeScale(1);
}

void GameMgr::SetSong(const SongRef& songInfo) {
    mSongCurrent = songInfo;
    // A null song clears the current one but leaves the stored last song alone, so
    // GetLastSongIndex still finds it.
    if (songInfo)
        ProfileMgr->SetLastSongId(songInfo->Id);
}

int GameMgr::GetLastSongIndex() const {
    return SongMgr->GetSongIndexById(ProfileMgr->LastSongId());
}

std::string GameMgr::GetNotificationSong() const {
    const SongRef song = SongMgr->GetSuggestSongs(nullptr);
    return song ? song->Name : "";
}

void GameMgr::Share() {
    if (SocialShare* share = SocialShare::Instance())
        share->Share(mRun.score(), mSongCurrent ? mSongCurrent->Name : "", mIsNewBest);
}

// ---- Advertising ----------------------------------------------------------------------------

bool GameMgr::CanShowInterstitial() {
    AdService* network = Ads(engine());
    // A test build never asks the network and counts as not ready. The elapsed time below starts
    // at -1 so that it is logged only when the policy has filled it in.
    const bool ready = !Config::IsTestBuild && network && network->IsInterstitialReady();
    float elapsed = -1;
    const bool allowed = mAdPolicy.CanShowInterstitial(Now(), ready, Config::IsTestBuild,
                                                       Config::Remote.Ads, &elapsed);
    if (elapsed >= 0)
        Log::Info("Check CanShowInterstitial" + std::to_string(elapsed));
    return allowed;
}

void GameMgr::ShowInterstitial() {
    if (!CanShowInterstitial())
        return;
    // Being allowed is not yet being shown: the policy decides a second time whether this
    // opportunity is used, and one that is passed over is only logged.
    if (mAdPolicy.PlaceInterstitial(Config::Remote.Ads) == AdPlacementPolicy::Placement::Show) {
        Log::Info("ShowInterstitial");
        Ads(engine())->ShowInterstitial();
        return;
    }
    Log::Info("ShowInterstitial MaxFailBetweenFS");
}

void GameMgr::ResetAdsTimer() {
    mAdPolicy.ResetTimer(Now());
}

void GameMgr::ShowRewardVideo() {
    if (Config::IsTestBuild) {
        // A test build grants the reward at once, inside this call and without a popup.
        OnRewardVideoWatched("");
        return;
    }
    engine().Service<PopupManager>().Show(kAdsPopup);
    // A network whose videos are on the device plays them offline: no connection to check.
    if (AdService* ads = Ads(engine()); ads && !ads->NeedsConnection()) {
        ShowRewardVideoIfOnline(true);
        return;
    }
    // The connectivity answer can come seconds later, when this object may be gone. The lambda
    // holds a plain this, so it tests the lifetime before touching it.
    std::weak_ptr<void> alive = gameObject().lifetime();
    StreamingAssetLoader* loader = StreamingAssetLoader::Instance();
    if (!loader)
        return;
    loader->CheckInternet([this, alive](bool reachable) {
        if (!alive.expired())
            ShowRewardVideoIfOnline(reachable);
    });
}

void GameMgr::ShowRewardVideoIfOnline(bool reachable) {
    AdService* ads = Ads(engine());
    if (reachable && ads && ads->IsRewardedVideoAvailable()) {
        mAdsLoadingTimeout.emplace();
        mAdsLoadingTimeout->SetDuration(kAdsLoadingTimeoutSeconds);
        ads->ShowRewardedVideo();
        return;
    }
    // When no video can be played, the waiting popup is not closed but switched to its error, so
    // that the player sees why nothing happens.
    if (Popup* popup = engine().Service<PopupManager>().Find(kAdsPopup)) {
        if (auto* waiting = popup->gameObject().GetComponent<PopupLoading>())
            waiting->ShowError();
    }
}

void GameMgr::ShowRewardVideoForContinue() {
    // Set before the video is asked for, because the reward can arrive within ShowRewardVideo
    // itself, and OnRewardVideoWatched chooses by this value.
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
            if (mCurrentRewardSongInfo) {
                UIViewMainMenu->UnLockSong(SongMgr->GetSongIndexById(mCurrentRewardSongInfo->Id));
            }
            break;
        default:
            break;
    }
    mAdPolicy.RewardedVideoWatched(Now());
    engine().Service<PopupManager>().Hide(kAdsPopup);
}

void GameMgr::OnRewardVideoFailed(const std::string& /*error*/) {
    // Grants nothing and leaves the state alone, so a session waiting in LOSE still has its choice
    // between continuing and ending.
    engine().Service<PopupManager>().Hide(kAdsPopup);
}

}  // namespace vt
