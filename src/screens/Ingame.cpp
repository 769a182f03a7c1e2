/*
 * Runs the in-game display: combo, lives, song name, hints and the way into and out of the pause.
 * Texts that go away by themselves share one scheme: a counter holds the seconds left, UpdateTimes
 * lowers it every Update, and Fade turns it into alpha; a negative counter is idle. ShowTutorial
 * decides whether the current song is taught, and SetCombo and SetLife give their coaching lines
 * only while it is.
 */
#include "screens/Ingame.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "foundations/Utils.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/IngameProgress.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {
namespace {

constexpr std::array<std::string_view, 6> kComboWords = {"GREAT",     "AWESOME", "BRAVO",
                                                         "FANTASTIC", "SUPERB",  "INCREDIBLE"};
// Taken from the array, so a word added there moves the point where ComboText starts to count on.
constexpr int kComboWordCount = static_cast<int>(kComboWords.size());

// The combo punch: out by half the size, 0.3 s, ten swings a second, no swing past rest.
constexpr float kPunch = 0.5f;
constexpr float kPunchSeconds = 0.3f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 0;

}  // namespace

std::string Ingame::ComboCountText(int combo) {
    return combo < 2 ? "" : "x" + std::to_string(combo);
}

std::string Ingame::TapText(ControlsInUse::Kind kind) {
    switch (kind) {
        case ControlsInUse::Kind::Keys:
            return "PRESS SPACE TO RIDE";
        case ControlsInUse::Kind::Pad:
            return "PRESS A TO RIDE";
        case ControlsInUse::Kind::Touch:
            break;
    }
    // Touch leaves the switch to end here, so every path returns a text.
    return "TAP TO RIDE";
}

std::string Ingame::ControlsText(ControlsInUse::Kind kind) {
    switch (kind) {
        case ControlsInUse::Kind::Keys:
            return "\xE2\x97\x80 \xE2\x96\xB6  or  A  D  to steer";
        case ControlsInUse::Kind::Pad:
            return "stick or d-pad to steer";
        case ControlsInUse::Kind::Touch:
            break;
    }
    return "\xE2\x97\x80  drag to steer  \xE2\x96\xB6";
}

// Combo 1 gives the first word and 6 the last; from 7 on the last word stays and the excess is
// counted, so 8 gives "INCREDIBLE +2".
std::string Ingame::ComboText(int combo) {
    if (combo < 1)
        return "";
    if (combo <= kComboWordCount)
        return std::string(kComboWords[combo - 1]);
    return std::string(kComboWords.back()) + " +" + std::to_string(combo - kComboWordCount);
}

void Ingame::Start() {
    if (IngameProgress && Session)
        IngameProgress->Run = &Session->run();
    SetCombo(0);
    ViewKit::BindClick(ButtonGiveUp, *this, [this] { OnPauseClicked(); });
}

void Ingame::OnEnable() {
    // The first enable is only noted and leaves the button as it is; the configured visibility is
    // applied from the second one on.
    if (!mIsStarted) {
        mIsStarted = true;
        return;
    }
    // Also brings the button back after the lose delay hid it in the last run.
    if (ButtonGiveUp)
        ViewKit::Show(&ButtonGiveUp->gameObject(), Config::Remote.General.UsePauseButton);
}

void Ingame::SetScore(std::int64_t score) {
    if (TextScore)
        TextScore->SetText(std::to_string(score));
}

// The new combo is compared with the old one before mCombo is overwritten, which is how growth is
// told from a reset. mNamedPerfect keeps the coaching line from coming again with every further
// pass.
void Ingame::SetCombo(int combo) {
    // Only a perfect pass grows the combo.
    if (combo > mCombo && !mNamedPerfect && mTeaching) {
        mNamedPerfect = true;
        Coach(kFirstPerfectText);
    }
    mCombo = combo;
    if (TextComboCount) {
        TextComboCount->SetText(ComboCountText(combo));
        ViewKit::Show(&TextComboCount->gameObject(), combo >= 2);
    }
    if (!TextCombo)
        return;
    const std::string text = ComboText(combo);
    TextCombo->SetText(text);
    // A combo of 0 empties the word without a punch and leaves the running countdown to end by
    // itself.
    if (text.empty())
        return;
    mComboWordLeft = kComboWordSeconds;
    // Makes the text active again if an earlier word had already faded out.
    Fade(TextCombo, mComboWordLeft);
    TweenManager& tweens = engine().Service<TweenManager>();
    Transform& target = TextCombo->transform();
    // The last punch ends at once, so the new one starts from the resting scale.
    tweens.Kill(&target, true);
    tweens.PunchScale(target, Vector3(kPunch), kPunchSeconds, kPunchVibrato, kPunchElasticity)
        .SetEase(Ease::OutSine);
}

void Ingame::InitLife() {
    const int max = Config::Remote.Life.Max;
    // A single life shows no icons; the icons are made once for the view's lifetime.
    if (max < 2 || !ImageLife.empty() || !ObjectLife)
        return;
    for (int i = 0; i < max; ++i) {
        GameObject& icon = engine().Instantiate(ObjectLife, ObjectLifeContainer);
        icon.transform().SetLocalPosition({kLifeSpacing * static_cast<float>(i), 0, 0});
        // An icon without an image still takes its place as null, so that index i stays life i;
        // SetLife tests for it.
        ImageLife.push_back(icon.GetComponentInChildren<Image>(true));
    }
}

// A negative mLives means no count was set yet, so the first call is not taken for a hit.
void Ingame::SetLife(int count) {
    // Lives go down only by hits; a load gives them all back.
    if (mLives >= 0 && count < mLives && !mNamedHit && mTeaching) {
        mNamedHit = true;
        Coach(kFirstHitText);
    }
    mLives = count;
    const int max = Config::Remote.Life.Max;
    if (max < 2)
        return;
    const Color kept = Utils::HexToColor(kLifeColor);
    const Color lost = Utils::HexToColor(kLifeLostColor);
    // Bounded by the icons made as well as by the configured maximum, which may differ. With three
    // icons and a count of 2, icons 0 and 1 get the kept color and icon 2 the lost one.
    for (int i = 0; i < max && i < static_cast<int>(ImageLife.size()); ++i) {
        if (ImageLife[i])
            ImageLife[i]->SetColor(i < count ? kept : lost);
    }
}

void Ingame::ShowTutorial() {
    ViewKit::Show(ObjectTutorial, true);
    ShowControls();
    // When the taught song comes round again neither branch below runs, so mTeaching stays as it
    // was. Another song turns it off, and since mTeachingSong remains set, going back to the first
    // song does not turn it on again.
    const SongRef song = Session ? Session->currentSong() : nullptr;
    // The first song of a first launch is taught, however often it is tried or continued.
    if (Session && Session->IsFirstLaunch() && !mTeachingSong && song) {
        mTeachingSong = song;
        mTeaching = true;
    } else if (song != mTeachingSong) {
        mTeaching = false;
    }
    if (TextSongName) {
        TextSongName->SetText(song ? ViewKit::Upper(song->Name) : "");
        mSongNameLeft = -1;  // until the first tap
        Fade(TextSongName, kSongNameSeconds);
    }
    ViewKit::Show(TextCoach ? &TextCoach->gameObject() : nullptr, false);
    mCoachLeft = -1;
}

void Ingame::HideTutorial() {
    ViewKit::Show(ObjectTutorial, false);
    // Starts the countdown that ShowTutorial held at -1, so the name begins to run out only now.
    mSongNameLeft = kSongNameSeconds;
}

void Ingame::ShowControls() {
    // Kept so that UpdateTimes can tell when the controls change and rewrites the texts only then.
    mShownControls = engine().Service<ControlsInUse>().kind();
    if (TextTapToRide)
        TextTapToRide->SetText(TapText(mShownControls));
    if (TextControls)
        TextControls->SetText(ControlsText(mShownControls));
}

// A new line replaces one still showing and gets the full time.
void Ingame::Coach(const char* text) {
    if (!TextCoach)
        return;
    TextCoach->SetText(text);
    mCoachLeft = kCoachSeconds;
    Fade(TextCoach, mCoachLeft);
}

void Ingame::Fade(Text* text, float left) {
    if (!text)
        return;
    ViewKit::Show(&text->gameObject(), left > 0);
    Color color = text->color();
    // Opaque until the last kFadeSeconds, then linear: with half of that time left alpha is 0.5.
    // At zero the object is hidden as well.
    color.a = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
    text->SetColor(color);
}

void Ingame::UpdateTimes(float dt) {
    // The hint follows the controls the player picks up while it shows.
    if (ObjectTutorial && ObjectTutorial->activeSelf() &&
        engine().Service<ControlsInUse>().kind() != mShownControls)
        ShowControls();
    // The counters are paired by address, so the loop changes the members themselves.
    for (auto [text, left] :
         {std::pair{TextSongName, &mSongNameLeft}, std::pair{TextCoach, &mCoachLeft},
          std::pair{TextCombo, &mComboWordLeft}}) {
        if (*left < 0)
            continue;
        *left = std::max(*left - dt, 0.0f);
        // The clamp to zero ensures one last call that hides the text: 0.01 s left and a frame of
        // 0.016 s give 0, not a negative value. The counter then goes idle, and later frames skip
        // it.
        Fade(text, *left);
        if (*left == 0)
            *left = -1;
    }
}

void Ingame::SetPauseButton(bool value) {
    if (ButtonGiveUp)
        ViewKit::Show(&ButtonGiveUp->gameObject(), value);
}

void Ingame::OnPauseClicked() {
    // A click while already paused does nothing, so the popup is not asked for twice.
    if (Session && Session->CanPause() && !Session->IsGamePause())
        PauseWithPopup();
}

void Ingame::PauseWithPopup() {
    if (Session)
        Session->Pause();
    engine().Service<PopupManager>().Show(kGiveUpPopup);
}

void Ingame::Update() {
    // Comes before the early return below, so the fades go on in frames without a back press.
    UpdateTimes(time().deltaTime());
    if (TextCountdown && Session) {
        // While this is above zero, a song name that is counting down is cut to its final fade.
        // The minimum only shortens, so a name already fading is not brightened again.
        const int left = Session->ResumeCountdown();
        TextCountdown->SetText(left > 0 ? std::to_string(left) : "");
        // The count of a resume takes the middle of the screen.
        if (left > 0 && mSongNameLeft > 0)
            mSongNameLeft = std::min(mSongNameLeft, kFadeSeconds);
    }
    if (!engine().Service<PlayerActions>().back() || !Config::Remote.General.UsePauseBackKey ||
        !Session)
        return;
    // Tested before the pause state, so back during the countdown leads to the popup whatever
    // IsGamePause says.
    if (Session->ResumeCountdown() > 0) {
        PauseWithPopup();  // not ready yet: back to the pause
    } else if (Session->IsGamePause()) {
        Session->Resume();
        engine().Service<PopupManager>().Hide(kGiveUpPopup);
    } else if (Session->CanPause()) {
        PauseWithPopup();
    }
}

void Ingame::OnApplicationPause(bool paused) {
    // Only leaving the application pauses; on return the game stays paused until the player
    // resumes it. With the pause button configured off, nothing pauses here.
    if (!paused || !Config::Remote.General.UsePauseButton)
        return;
    if (Session && Session->CanPause() && !Session->IsGamePause())
        PauseWithPopup();
}

}  // namespace vt
