/*
 * Runs the tap-along as three phases. StartTapping clears the last run, mutes the music and plays
 * the click track from its start. While the phase is Tapping, Update passes presses to Tap and
 * drives the light, until the track ends and Finish stores the measured offset in PlayerSettings.
 * Music is muted only during Tapping, so both ways out of that phase, Finish and OnDisable, must
 * restore it.
 */
#include "screens/PopupCalibration.h"

#include <string>

#include "content/PlayerSettings.h"
#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/PopupSettings.h"
#include "screens/ViewKit.h"

namespace vt {

namespace {

constexpr const char* kReady = "Tap along with the clicks:\non the screen, SPACE or A.";
constexpr const char* kTapping = "Tap on every click: ";
// How long the light stays on after each click is heard.
constexpr double kLightSeconds = 0.15;
constexpr const char* kTooFew = "Not enough steady taps.\nThe offset stays as it was: try again.";

}  // namespace

void PopupCalibration::Start() {
    ViewKit::BindClick(ButtonStart, *this, [this] { StartTapping(); });
    ViewKit::BindClick(ButtonClose, *this,
                       [this] { engine().Service<PopupManager>().Hide(kPopupName); });
}

// Showing the popup again brings back the start button, which a run cut short by hiding would have
// left hidden.
void PopupCalibration::OnEnable() {
    mPhase = Phase::Ready;
    Show(kReady);
    ViewKit::Show(ClickLight, false);
    ViewKit::Show(ButtonStart ? &ButtonStart->gameObject() : nullptr, true);
}

void PopupCalibration::OnDisable() {
    if (Clicks)
        Clicks->Stop();
    // Closing mid-run drops the taps without touching the stored offset. In the other phases the
    // music bus was not muted, so it is left alone.
    if (mPhase == Phase::Tapping)
        SilenceMusic(false);
    mPhase = Phase::Ready;
}

void PopupCalibration::Show(const std::string& text) {
    if (TextStatus)
        TextStatus->SetText(text);
}

void PopupCalibration::ShowTapping() {
    const int taps = mCalibration.tapCount();
    Show(kTapping + std::to_string(taps) + (taps == 1 ? " tap" : " taps"));
}

void PopupCalibration::SilenceMusic(bool silent) {
    // Nothing but the clicks while the player listens for them; the music comes back at the
    // player's own volume.
    const float volume = silent ? 0.0f : engine().Service<PlayerSettings>().musicVolume();
    engine().Service<Mixer>().SetBusGain(AudioBus::Music, volume);
}

double PopupCalibration::HeardTrackTime(double atSeconds) const {
    const Mixer* mixer = engine().FindService<Mixer>();
    if (!Clicks || !mixer)
        return Clicks ? Clicks->time() : 0;
    // The mixer turns the clock moment into the frame heard then, and the source gives its track
    // position at that frame. Without a mixer the source's own position stands in.
    return Clicks->TimeAtFrame(
        mixer->HeardFrame(engine().FindService<AudioOutput>(), atSeconds, Config::AudioDelayTime));
}

void PopupCalibration::StartTapping() {
    mCalibration.Clear();
    mResult.reset();
    mPhase = Phase::Tapping;
    ShowTapping();
    SilenceMusic(true);
    ViewKit::Show(ButtonStart ? &ButtonStart->gameObject() : nullptr, false);
    if (Clicks) {
        // A repeated run must begin at position 0 again, because heard times are compared with
        // beat times counted along the track.
        Clicks->Stop();
        Clicks->SetTime(0);
        Clicks->Play();
    }
}

void PopupCalibration::Tap(double atSeconds) {
    if (mPhase != Phase::Tapping || !Clicks)
        return;
    mCalibration.AddTap(HeardTrackTime(atSeconds));
    ShowTapping();
}

void PopupCalibration::Finish() {
    // Lets one run finish only once, and keeps a call outside a run from changing the stored
    // offset.
    if (mPhase != Phase::Tapping)
        return;
    mPhase = Phase::Done;
    if (Clicks)
        Clicks->Stop();
    SilenceMusic(false);
    ViewKit::Show(ClickLight, false);
    mResult = mCalibration.OffsetMs();
    ViewKit::Show(ButtonStart ? &ButtonStart->gameObject() : nullptr, true);
    if (!mResult) {
        Show(kTooFew);
        return;
    }
    PlayerSettings& settings = engine().Service<PlayerSettings>();
    settings.SetAudioOffsetMs(*mResult);
    // The offset is read back from the settings, so the text shows the value they now hold.
    const std::string text =
        "Your audio offset: " + PopupSettings::OffsetText(settings.audioOffsetMs()) + "\n(" +
        std::to_string(mCalibration.keptCount()) + " of " +
        std::to_string(mCalibration.tapCount()) + " taps counted)";
    if (TextStatus)
        TextStatus->SetText(text);
}

void PopupCalibration::UpdateClickLight() {
    const double heard = HeardTrackTime(engine().backend().Now());
    bool lit = false;
    for (int beat = 0; beat < LatencyCalibration::kBeats; ++beat) {
        const double since = heard - LatencyCalibration::BeatTime(beat);
        // With a beat at 2.0 s, a heard time of 2.1 gives 0.1 and lights; 1.9 is too early and 2.2
        // too late.
        lit = lit || (since >= 0 && since < kLightSeconds);
    }
    ViewKit::Show(ClickLight, lit);
}

void PopupCalibration::Update() {
    if (mPhase != Phase::Tapping)
        return;
    // Timed by the press itself, not by this frame, which comes up to a frame after it.
    if (input().GetMouseButtonDown(0) || engine().Service<PlayerActions>().tap())
        Tap(input().firstPressTime().value_or(engine().backend().Now()));
    UpdateClickLight();
    // Checked after the tap, so a press in the last frame still counts. A missing source ends the
    // run on its first update, which also brings the music back.
    const bool ended =
        !Clicks || !Clicks->isPlaying() || Clicks->time() >= LatencyCalibration::Length();
    if (ended)
        Finish();
}

}  // namespace vt
