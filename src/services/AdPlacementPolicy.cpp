/*
 * Decides in two steps whether an interstitial appears: CanShowInterstitial applies the interval
 * rules, then PlaceInterstitial may still hold an allowed one back on a first launch. Neither step
 * starts a new interval; that takes ResetTimer, called directly or through RewardedVideoWatched.
 */
#include "services/AdPlacementPolicy.h"

#include "foundations/ConfigAds.h"

namespace vt {

namespace {

// A later launch holds nothing back, whatever the limit.
constexpr int kLaterLaunch = 9999;

}  // namespace

AdPlacementPolicy::AdPlacementPolicy(Clock::time_point start, bool firstLaunch)
    : mAdsTime(start), mFirstTimeDeadCount(firstLaunch ? 0 : kLaterLaunch) {}

bool AdPlacementPolicy::CanShowInterstitial(Clock::time_point now, bool interstitialReady,
                                            bool testBuild, const ConfigAds& ads, float* elapsed) {
    if (testBuild || !interstitialReady)
        return false;
    const float seconds = std::chrono::duration<float>(now - mAdsTime).count();
    if (elapsed)
        *elapsed = seconds;
    // Either delay is enough, so the shorter one decides. Returning here leaves mIsWatchedRV set
    // for a later call.
    if (seconds >= ads.DelayBeforeFirstFS || seconds >= ads.DelayBetweenFS)
        return true;
    if (static_cast<float>(mNumDead) >= ads.MaxGamesBetweenFS)
        return true;
    if (!mIsWatchedRV || seconds < ads.DelayBetweenRVAndFS)
        return false;
    mIsWatchedRV = false;
    return true;
}

AdPlacementPolicy::Placement AdPlacementPolicy::PlaceInterstitial(const ConfigAds& ads) {
    // In a wide type: the limit comes from the remote configuration and may be anything.
    if (static_cast<long long>(mFirstTimeDeadCount) >=
        static_cast<long long>(ads.MaxFailBetweenFS) - 1)
        return Placement::Show;
    // With a limit of 3, counts 0 and 1 hold back; at 2 the test 2 >= 2 shows, and the count stops
    // rising.
    ++mFirstTimeDeadCount;
    return Placement::HoldBack;
}

void AdPlacementPolicy::RewardedVideoWatched(Clock::time_point now) {
    mIsWatchedRV = true;
    ResetTimer(now);
}

void AdPlacementPolicy::ResetTimer(Clock::time_point now) {
    mAdsTime = now;
    mNumDead = 0;
}

}  // namespace vt
