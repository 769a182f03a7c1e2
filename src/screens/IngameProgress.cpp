#include "screens/IngameProgress.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/ProgressBar.h"

namespace vt {

float IngameProgress::StarThreshold(int star) {
    return 0.4f + 0.3f * static_cast<float>(star);
}

void IngameProgress::SetProgress(float value) {
    if (value == 0)
        mStar = 0;
    mProgressValue = value;
}

void IngameProgress::Update() {
    // "Not at least 0" also catches a value that is not a number.
    if (!(mProgressValue >= 0))
        return;
    if (ProgessBar)
        ProgessBar->SetValue(mProgressValue);
    if (Flyer) {
        Flyer->transform().SetLocalPosition(
            {0, mProgressValue * kFlyerTravel - kFlyerTravel / 2, 0});
    }
    AwardStars();
    mProgressValue = -1;
}

void IngameProgress::AwardStars() {
    const int count = static_cast<int>(Stars.size());
    AudioSource* sound = GetComponent<AudioSource>();
    // Several stars earned in one step each fire, with their own sound, in this frame.
    while (mStar < count && mProgressValue >= StarThreshold(mStar)) {
        if (ParticleSystem* star = Stars[mStar])
            star->Play();
        ++mStar;
        if (sound)
            sound->Play();
    }
}

}  // namespace vt
