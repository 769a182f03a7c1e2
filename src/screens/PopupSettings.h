#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class Button;
class PlayerSettings;
class Text;

// The settings dialog, opened from the main menu as the popup "Settings": the music and effects
// volumes in steps of 10 %, the audio offset in steps of 5 ms (or measured by the tap-along,
// the popup "Calibration"), vibration and reduced flashing on or off. Every change is made on the
// player's settings at once, which keep and apply it; the labels show the settings as they are.
class PopupSettings : public Component {
public:
    static constexpr const char* kPopupName = "Settings";
    static constexpr float kVolumeStep = 0.1f;
    static constexpr int kOffsetStepMs = 5;

    // References set in the layout. ButtonOpen is the menu's button that opens the dialog.
    Button* ButtonOpen = nullptr;
    Button* ButtonClose = nullptr;
    Button* ButtonMusicDown = nullptr;
    Button* ButtonMusicUp = nullptr;
    Button* ButtonEffectsDown = nullptr;
    Button* ButtonEffectsUp = nullptr;
    Button* ButtonOffsetDown = nullptr;
    Button* ButtonOffsetUp = nullptr;
    Button* ButtonCalibrate = nullptr;
    Button* ButtonVibration = nullptr;
    Button* ButtonReducedFlashing = nullptr;
    Text* TextMusic = nullptr;
    Text* TextEffects = nullptr;
    Text* TextOffset = nullptr;
    Text* TextVibration = nullptr;
    Text* TextReducedFlashing = nullptr;

    // Wires ButtonOpen, which lies outside the popup: the layout calls it once it is built, as
    // the popup's own object (and so its Start) waits, hidden, until it is first shown.
    void BindOpenButton();

    // What the buttons do, each usable on its own.
    void StepMusic(int steps);
    void StepEffects(int steps);
    void StepOffset(int steps);
    void ToggleVibration();
    void ToggleReducedFlashing();
    void Refresh();

    static std::string VolumeText(float volume);
    static std::string OffsetText(int milliseconds);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override { mChanged = {}; }

private:
    PlayerSettings& settings();

    // The labels follow every change, the calibration's included.
    Subscription mChanged;
};

}  // namespace vt
