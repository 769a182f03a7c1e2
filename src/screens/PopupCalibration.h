#pragma once

#include <optional>

#include "content/LatencyCalibration.h"
#include "platform/engine/Component.h"

namespace vt {

class AudioSource;
class Button;
class Text;

// The tap-along that measures how late the player hears the sound, as the popup "Calibration"
// over the settings: START plays a click on every beat (16 beats at 100 a minute) and the
// player taps along, on the screen or with the space bar. Each tap is timed on the click
// track's own position, so the result covers the whole way from the mixer to the finger. At the
// track's end the offset becomes the player's audio offset for this output, or, with too few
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

    void StartTapping();
    // A tap now, at the click track's current position.
    void Tap();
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
    void Show(const char* text);

    LatencyCalibration mCalibration;
    Phase mPhase = Phase::Ready;
    std::optional<int> mResult;
};

}  // namespace vt
