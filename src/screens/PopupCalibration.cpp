/*
 * Runs the tap-along as three phases: Ready until the start button is pressed, Tapping while the
 * click track plays, then Done. In Tapping, Update hands each press to the calibration with the
 * track's current time and calls Finish when the track is over. Only Finish writes to the player's
 * settings, so hiding the popup in the middle of a run changes nothing there.
 */
#include "screens/PopupCalibration.h"

#include <string>

#include "content/PlayerSettings.h"
#include "platform/audio/AudioSource.h"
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

constexpr const char* kReady = "Tap along with the clicks:\non the screen or with SPACE.";
constexpr const char* kTapping = "Tap on every click...";
constexpr const char* kTooFew = "Not enough steady taps.\nThe offset stays as it was: try again.";

}  // namespace

void PopupCalibration::Start() {
    ViewKit::BindClick(ButtonStart, *this, [this] { StartTapping(); });
    ViewKit::BindClick(ButtonClose, *this,
                       [this] { engine().Service<PopupManager>().Hide(kPopupName); });
}

void PopupCalibration::OnEnable() {
    mPhase = Phase::Ready;
    Show(kReady);
    ViewKit::Show(ButtonStart ? &ButtonStart->gameObject() : nullptr, true);
}

void PopupCalibration::OnDisable() {
    if (Clicks)
        Clicks->Stop();
    mPhase = Phase::Ready;
}

void PopupCalibration::Show(const char* text) {
    if (TextStatus)
        TextStatus->SetText(text);
}

void PopupCalibration::StartTapping() {
    mCalibration.Clear();
    mResult.reset();
    mPhase = Phase::Tapping;
    Show(kTapping);
    ViewKit::Show(ButtonStart ? &ButtonStart->gameObject() : nullptr, false);
    if (Clicks) {
        Clicks->Stop();
        // Taps are timed by the track's position, so a repeated run has to begin at 0 again, with
        // the earlier taps cleared.
        Clicks->SetTime(0);
        Clicks->Play();
    }
}

void PopupCalibration::Tap() {
    if (mPhase == Phase::Tapping && Clicks)
        mCalibration.AddTap(Clicks->time());
}

void PopupCalibration::Finish() {
    // A second call does nothing, so one run is measured and stored at most once.
    if (mPhase != Phase::Tapping)
        return;
    mPhase = Phase::Done;
    if (Clicks)
        Clicks->Stop();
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

void PopupCalibration::Update() {
    if (mPhase != Phase::Tapping)
        return;
    // The press is taken before the end is tested, so one in the closing frame still reaches
    // Finish.
    if (input().GetMouseButtonDown(0) || input().GetKeyDown(KeyCode::Space))
        Tap();
    // Without a click source the run ends at its first Update, and a source that stops early ends
    // it too.
    const bool ended =
        !Clicks || !Clicks->isPlaying() || Clicks->time() >= LatencyCalibration::Length();
    if (ended)
        Finish();
}

}  // namespace vt
