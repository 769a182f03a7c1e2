#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace vt {

class ParticleSystem;
class ProgressBar;

// The in-game progress bar: a marker that travels along it and three star effects that fire as
// the run passes 40 %, 70 % and 100 % of the song. The stars it counts are the run's star
// result. A progress value waits until the next frame, which shows the last one set. Its object
// also carries the audio source with the star sound.
class IngameProgress : public Component {
public:
    // The marker runs from -kFlyerTravel / 2 at 0 % to +kFlyerTravel / 2 at 100 %.
    static constexpr float kFlyerTravel = 500;

    // References set in the view layout.
    ProgressBar* ProgessBar = nullptr;
    ParticleSystem* Flyer = nullptr;
    std::vector<ParticleSystem*> Stars;

    int mStar = 0;
    // The progress fraction waiting to be shown; -1 when nothing is waiting.
    float mProgressValue = -1;

    void SetProgress(float value);
    int GetStars() const { return mStar; }
    // The progress at which star number star (from 0) is earned, in single precision: 0.4,
    // 0.70000005, 1.0.
    static float StarThreshold(int star);

protected:
    void Update() override;

private:
    void AwardStars();
};

}  // namespace vt
