/*
 * Connects the dialog's buttons to the player's settings and writes the settings back into the
 * labels. A button handler reads the present value, changes it by a step or flips it, and passes
 * it to the setter; it doesn't touch the labels itself. These are redrawn by Refresh, which runs
 * on the settings' change event, on each enabling and at the end of Start. No copy of a value is
 * kept here.
 */
#include "screens/PopupSettings.h"

#include <cmath>

#include "content/PlayerSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/PopupCalibration.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupSettings::Awake() {
    // The handler captures this popup, so the subscription is kept in mChanged and dropped in
    // OnDestroy.
    mChanged = Subscription(settings().onChanged, [this](const PlayerSettings&) { Refresh(); });
}

void PopupSettings::BindOpenButton() {
    PopupManager& popups = engine().Service<PopupManager>();
    ViewKit::BindClick(ButtonOpen, *this, [&popups] { popups.Show(kPopupName); });
}

void PopupSettings::Start() {
    PopupManager& popups = engine().Service<PopupManager>();
    ViewKit::BindClick(ButtonClose, *this, [&popups] { popups.Hide(kPopupName); });
    ViewKit::BindClick(ButtonMusicDown, *this, [this] { StepMusic(-1); });
    ViewKit::BindClick(ButtonMusicUp, *this, [this] { StepMusic(1); });
    ViewKit::BindClick(ButtonEffectsDown, *this, [this] { StepEffects(-1); });
    ViewKit::BindClick(ButtonEffectsUp, *this, [this] { StepEffects(1); });
    ViewKit::BindClick(ButtonOffsetDown, *this, [this] { StepOffset(-1); });
    ViewKit::BindClick(ButtonOffsetUp, *this, [this] { StepOffset(1); });
    ViewKit::BindClick(ButtonVibration, *this, [this] { ToggleVibration(); });
    ViewKit::BindClick(ButtonReducedFlashing, *this, [this] { ToggleReducedFlashing(); });
    ViewKit::BindClick(ButtonCalibrate, *this,
                       [&popups] { popups.Show(PopupCalibration::kPopupName); });
    Refresh();
}

PlayerSettings& PopupSettings::settings() {
    return engine().Service<PlayerSettings>();
}

void PopupSettings::StepMusic(int steps) {
    settings().SetMusicVolume(settings().musicVolume() + kVolumeStep * static_cast<float>(steps));
}

void PopupSettings::StepEffects(int steps) {
    settings().SetEffectsVolume(settings().effectsVolume() +
                                kVolumeStep * static_cast<float>(steps));
}

void PopupSettings::StepOffset(int steps) {
    // The sign of steps gives the direction: from 10 ms, -1 leads to 10 + 5 x -1 = 5 ms.
    settings().SetAudioOffsetMs(settings().audioOffsetMs() + kOffsetStepMs * steps);
}

void PopupSettings::ToggleVibration() {
    settings().SetVibration(!settings().vibration());
}

void PopupSettings::ToggleReducedFlashing() {
    settings().SetReducedFlashing(!settings().reducedFlashing());
}

std::string PopupSettings::VolumeText(float volume) {
    // Repeated steps of 0.1f gather small float errors; rounding shows a volume just below 0.7 as
    // "70 %", where cutting off could give 69.
    return std::to_string(std::lround(volume * 100)) + " %";
}

std::string PopupSettings::OffsetText(int milliseconds) {
    // Only a positive value needs its sign added, as to_string writes the minus itself: 5 gives
    // "+5 ms", 0 gives "0 ms" and -5 gives "-5 ms".
    return (milliseconds > 0 ? "+" : "") + std::to_string(milliseconds) + " ms";
}

void PopupSettings::Refresh() {
    const PlayerSettings& s = settings();
    if (TextMusic)
        TextMusic->SetText(VolumeText(s.musicVolume()));
    if (TextEffects)
        TextEffects->SetText(VolumeText(s.effectsVolume()));
    if (TextOffset)
        TextOffset->SetText(OffsetText(s.audioOffsetMs()));
    if (TextVibration)
        TextVibration->SetText(s.vibration() ? "ON" : "OFF");
    if (TextReducedFlashing)
        TextReducedFlashing->SetText(s.reducedFlashing() ? "ON" : "OFF");
}

}  // namespace vt
