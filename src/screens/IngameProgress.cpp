#include "screens/IngameProgress.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/ProgressBar.h"

namespace vt {

void IngameProgress::Update() {
    if (!Run)
        return;
    ShowProgress(Run->progress());
    ShowStars(Run->stars());
}

void IngameProgress::ShowProgress(float progress) {
    // "Not at least 0" also catches a value that is not a number.
    if (!(progress >= 0) || progress == mShownProgress)
        return;
    mShownProgress = progress;
    if (ProgessBar)
        ProgessBar->SetValue(progress);
    if (Flyer)
        Flyer->transform().SetLocalPosition({0, progress * kFlyerTravel - kFlyerTravel / 2, 0});
}

void IngameProgress::ShowStars(int stars) {
    if (stars < mShownStars)
        mShownStars = stars;
    const int count = static_cast<int>(Stars.size());
    AudioSource* sound = GetComponent<AudioSource>();
    // Several stars earned in one step each fire, with their own sound, in this frame.
    while (mShownStars < stars && mShownStars < count) {
        if (ParticleSystem* star = Stars[mShownStars])
            star->Play();
        ++mShownStars;
        if (sound)
            sound->Play();
    }
}

}  // namespace vt
