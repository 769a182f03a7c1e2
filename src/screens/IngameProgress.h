#pragma once

#include <vector>

#include "foundations/RunModel.h"
#include "platform/engine/Component.h"

namespace vt {

class ParticleSystem;
class ProgressBar;

// The in-game progress bar: a marker that travels along it and three star effects that fire as
// the run passes 40 %, 70 % and 100 % of the song. It shows the run it is handed: each frame the
// run's progress, and every star the run has earned since the last frame with its effect and
// sound. The stars themselves are the run's; a star the run takes back (the song starting again)
// leaves quietly. Its object also carries the audio source with the star sound.
class IngameProgress : public Component {
public:
    // The marker runs from -kFlyerTravel / 2 at 0 % to +kFlyerTravel / 2 at 100 %.
    static constexpr float kFlyerTravel = 500;

    // References set in the view layout.
    ProgressBar* ProgessBar = nullptr;
    ParticleSystem* Flyer = nullptr;
    std::vector<ParticleSystem*> Stars;
    // The run shown, handed on by the HUD.
    const RunModel* Run = nullptr;

    // The stars shown so far.
    int shownStars() const { return mShownStars; }
    static float StarThreshold(int star) { return RunModel::StarThreshold(star); }

protected:
    void Update() override;

private:
    void ShowProgress(float progress);
    void ShowStars(int stars);

    int mShownStars = 0;
    float mShownProgress = -1;
};

}  // namespace vt
