/*
 * Counts a run's completion up on a bar and a caption, and decides the offer to continue whenever
 * the screen is enabled after the first time. OnEnable asks once whether a video is ready and, if
 * so, arms mTimerContinue, which Update then runs. SetInfo works apart from this, through a tween.
 */
#include "screens/Revival.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/AdService.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "screens/ViewKit.h"

namespace vt {

std::string Revival::PercentText(float fraction) {
    return ViewKit::Upper(std::to_string(ViewKit::WholePercent(fraction)) + "% complete");
}

void Revival::SetInfo(const SongRef& /*songInfo*/, float percent, std::int64_t /*score*/) {
    // The callback captures this, so the tween is linked to the object's lifetime. A negative
    // percent counts to 0.
    engine()
        .Service<TweenManager>()
        .Value(0, std::max(percent, 0.0f), kCountUpSeconds,
               [this](float value) {
                   if (ProgressBar)
                       ProgressBar->SetValue(value);
                   if (TextPercent)
                       TextPercent->SetText(PercentText(value));
               })
        .SetLink(gameObject().lifetime());
}

bool Revival::IsShowContinue() const {
    const AdService* ads = engine().FindService<AdService>();
    return ads && ads->IsRewardedVideoAvailable();
}

void Revival::OnEnable() {
    // The first enabling only sets the flag and leaves the controls as they are.
    if (!mIsStarted) {
        mIsStarted = true;
        return;
    }
    const bool offer = IsShowContinue();
    if (ProgressCountdown)
        ViewKit::Show(&ProgressCountdown->gameObject(), offer);
    if (ButtonWatchAds)
        ViewKit::Show(&ButtonWatchAds->gameObject(), offer);
    if (ButtonNoThanks)
        ViewKit::Show(&ButtonNoThanks->gameObject(), !offer);
    // Drops a countdown left from an earlier showing; without an offer Update then returns at
    // once.
    mTimerContinue.reset();
    if (offer) {
        mTimerContinue.emplace();
        mTimerContinue->SetDuration(kCountdownSeconds);
    }
}

void Revival::Update() {
    if (!mTimerContinue)
        return;
    Timer& timer = *mTimerContinue;
    const float duration = timer.GetDuration();
    // Taken before the timer advances, so the bar shows the time up to the previous frame: 1.5 of
    // 3 seconds gives 0.5, half the bar's maximum.
    const float fraction = duration > 0 ? std::max(timer.GetTime(), 0.0f) / duration : 0.0f;
    timer.Update(time().deltaTime());
    if (ProgressCountdown)
        ProgressCountdown->SetValue(fraction * ProgressCountdown->maxValue());
    // The watch-video button stays: the player chooses with no time limit.
    if (timer.JustFinished() && ButtonNoThanks)
        ViewKit::Show(&ButtonNoThanks->gameObject(), true);
}

}  // namespace vt
