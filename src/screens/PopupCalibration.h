#pragma once

#include <optional>
#include <string>

#include "content/LatencyCalibration.h"
#include "platform/engine/Component.h"

namespace vt {

class AudioSource;
class Button;
class GameObject;
class Text;

// The tap-along that measures how late the player hears the sound, as the popup "Calibration"
// over the settings: START plays a click on every beat (12 beats at 50 a minute) and the player
// taps along: on the screen, with Space or Return, or the controller's A. The music is silent
// meanwhile, a light flashes as each click is heard and the taps taken are counted on screen.
// Each tap is timed by its own input event, on the click track's position heard at that moment,
// so the result covers what the output does not tell of its delay and the way to the finger. At
// the track's end the offset becomes the player's audio offset for this output, or, with too few
// steady taps, the player is asked to try again and the offset stays as it was.
class PopupCalibration : public Component {
public:
    static constexpr const char* kPopupName = "Calibration";
    enum class Phase { Ready, Tapping, Done };

    // References set in the layout: the click track's source (its clip set), the status line,
    // the start button (also "again") and the close button.
    AudioSource* Clicks = nullptr;
    Text* TextStatus = nullptr;
    Button* ButtonStart = nullptr;
    Button* ButtonClose = nullptr;
    // Shown for a moment as each click is heard.
    GameObject* ClickLight = nullptr;

    void StartTapping();
    // A tap at a moment of the backend's clock, timed on the click track as heard then.
    void Tap(double atSeconds);
    // The track has ended (or the player stops): the offset is worked out and kept.
    void Finish();

    Phase phase() const { return mPhase; }
    const LatencyCalibration& calibration() const { return mCalibration; }
    // The offset the last finished tap-along measured; none when it had too few steady taps.
    std::optional<int> result() const { return mResult; }

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const std::string& text);
    void ShowTapping();
    // The click track's position heard at a moment of the backend's clock.
    double HeardTrackTime(double atSeconds) const;
    void UpdateClickLight();
    void SilenceMusic(bool silent);

    LatencyCalibration mCalibration;
    Phase mPhase = Phase::Ready;
    std::optional<int> mResult;
};

}  // namespace vt
