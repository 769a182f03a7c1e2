#include "screens/Result.h"

#include "foundations/PlayerActions.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/SelectSong.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {

void Result::SetInfo(const std::string& title, std::int64_t score, int star, int /*diamond*/,
                     const SongRef& suggestSongInfo) {
    mStar = star;
    mScore = score;
    // An earlier result's best belongs to its own run; SetBest tells this one's.
    ViewKit::Show(ObjectNewBest, false);
    CountScore(score);
    if (ObjectTitle)
        ObjectTitle->SetText(ViewKit::Upper(title));
    ShowSuggestion(suggestSongInfo);
    ViewKit::Show(ObjectFlow1, star < 3);
    ViewKit::Show(ObjectFlow2, star > 2);
}

void Result::SetBest(std::int64_t best, bool isNewBest) {
    SelectSong::ShowBest(TextBest, best);
    ViewKit::Show(ObjectNewBest, isNewBest);
}

AudioSource* Result::CountingSound() const {
    return ObjectScore ? ObjectScore->GetComponentInChildren<AudioSource>(true) : nullptr;
}

void Result::CountScore(std::int64_t score) {
    if (!ObjectScore)
        return;
    AudioSource* sound = CountingSound();
    Text* text = ObjectScore->GetComponentInChildren<Text>(true);
    // The view is usually filled before it is shown, and a hidden source cannot play: the
    // first frame of the showing then starts the sound, if the count still runs.
    mIsCountingSoundPending = sound && !sound->isActiveAndEnabled();
    if (sound && !mIsCountingSoundPending)
        sound->Play();
    mScoreCount = engine()
                      .Service<TweenManager>()
                      .Count(0, score, kScoreCountSeconds,
                             [text](std::int64_t value) {
                                 if (text)
                                     text->SetText(std::to_string(value));
                             })
                      .SetLink(ObjectScore->lifetime())
                      .OnComplete([sound] {
                          if (sound)
                              sound->Stop();
                      });
}

void Result::ShowSuggestion(const SongRef& suggestSongInfo) {
    mSuggestSongInfo = suggestSongInfo;
    if (!SuggestSong)
        return;
    // Without a suggestion the cell is hidden and left with its old content, which the next
    // suggestion overwrites.
    SuggestSong->SetActive(suggestSongInfo != nullptr);
    if (!suggestSongInfo)
        return;
    if (SelectSong* cell = SuggestSong->GetComponent<SelectSong>()) {
        cell->Session = Session;
        cell->SetSongInfo(suggestSongInfo);
        // The stars and best of the tab the runs are played on, as the menu's cells show them.
        if (Session) {
            // Progress is kept by tab, so the session's difficulty picks which one to show;
            // without a session the cell's progress is left as it is.
            const TabProgress progress =
                suggestSongInfo->ProgressOn(static_cast<int>(Session->difficulty()));
            cell->SetProgress(progress.Star, progress.Best);
        }
        if (suggestSongInfo->Locked)
            cell->Lock();
        else
            cell->UnLock();
    }
    // One binding for the view's life, on the suggestion of the latest SetInfo: a click after
    // several results plays the suggestion shown now, once.
    if (!mIsSuggestionBound) {
        mIsSuggestionBound = true;
        ViewKit::BindClick(SuggestSong->GetComponent<Button>(), *this, [this] {
            if (mSuggestSongInfo)
                PlayFree(mSuggestSongInfo);
        });
    }
}

// Plays the song after a press animation of two steps, 0.15 s down to 0.8 and 0.15 s to 0.85, so
// Play comes about 0.3 s after the click. With no suggestion cell to animate, it plays at once.
void Result::PlayFree(const SongRef& songInfo) {
    if (!SuggestSong) {
        Play(songInfo);
        return;
    }
    TweenManager& tweens = engine().Service<TweenManager>();
    Transform& cell = SuggestSong->transform();
    // The view may be destroyed while the press runs, so both callbacks check this before they use
    // it. The song is captured by value, so a later SetInfo can't change what this click plays.
    std::weak_ptr<void> alive = gameObject().lifetime();
    tweens.Scale(cell, {kPressScale, kPressScale, 1}, kPressSeconds)
        .SetEase(Ease::InSine)
        .OnComplete([this, &tweens, &cell, alive, songInfo] {
            if (alive.expired())
                return;
            tweens.Scale(cell, {kReleaseScale, kReleaseScale, 1}, kPressSeconds)
                .SetEase(Ease::InSine)
                .OnComplete([this, alive, songInfo] {
                    if (!alive.expired())
                        Play(songInfo);
                });
        });
}

void Result::Play(const SongRef& songInfo) {
    // A song that cannot be played is not suggested; one that turned out so since plays nothing.
    if (songInfo && !songInfo->IsPlayable())
        return;
    if (Session)
        Session->SetSong(songInfo);
    if (!SuggestSong)
        return;
    if (SelectSong* cell = SuggestSong->GetComponent<SelectSong>()) {
        cell->SetTag("hidden");
        cell->Play();
    }
}

void Result::OnEnable() {
    // The first enabling only sets the flag; star timers, the interstitial and the camera switch
    // begin with the second.
    if (!mIsStarted) {
        mIsStarted = true;
        return;
    }
    // Timers of an earlier showing are dropped here, so a star not earned this time stays without
    // one.
    mTimerStars.assign(ObjectStars.size(), std::nullopt);
    for (size_t i = 0; i < ObjectStars.size(); ++i) {
        if (!ObjectStars[i])
            continue;
        if (auto* effect = ObjectStars[i]->GetComponentInChildren<ParticleSystem>(true))
            effect->Stop();
        if (static_cast<int>(i) < mStar) {
            mTimerStars[i].emplace();
            // With two stars earned, star 0 lights after 1 s and star 1 after 1.5 s, while star 2
            // gets no timer.
            mTimerStars[i]->SetDuration(kFirstStarSeconds +
                                        kStarStepSeconds * static_cast<float>(i));
        }
    }
    if (Session)
        Session->ShowInterstitial();
    ViewKit::DisableGameCamera(GameCamera, engine());
}

void Result::Update() {
    if (mIsCountingSoundPending) {
        // The flag is cleared whether or not the sound starts, so a count that is already over
        // stays silent.
        mIsCountingSoundPending = false;
        AudioSource* sound = CountingSound();
        if (sound && mScoreCount.IsActive())
            sound->Play();
    }
    UpdateStars(time().deltaTime());
    if (!engine().Service<PlayerActions>().back())
        return;
    // With a popup up the key belongs to it (it closes if it hides on back).
    if (!engine().Service<PopupManager>().HandleBack())
        ViewKit::SendEvent(engine(), "home_finish");
}

void Result::UpdateStars(float dt) {
    // Until OnEnable has armed the stars mTimerStars is empty and nothing happens; the second
    // bound covers a star list that has become shorter since.
    for (size_t i = 0; i < mTimerStars.size() && i < ObjectStars.size(); ++i) {
        if (!mTimerStars[i])
            continue;
        mTimerStars[i]->Update(dt);
        // The timer is asked straight after its update, so the star's effect and sound start in
        // the frame its delay runs out.
        if (!mTimerStars[i]->JustFinished() || !ObjectStars[i])
            continue;
        if (auto* effect = ObjectStars[i]->GetComponentInChildren<ParticleSystem>(true))
            effect->Play();
        if (auto* sound = ObjectStars[i]->GetComponentInChildren<AudioSource>(true))
            sound->Play();
    }
}

}  // namespace vt
