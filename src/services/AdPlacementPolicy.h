#pragma once

#include <chrono>

namespace vt {

class ConfigAds;

// When an interstitial may show between runs. An ad interval starts with the application and
// again with every watched rewarded video; within it the deaths are counted. An interstitial is
// allowed once the interval has run long enough, once enough runs were lost in it, or a short
// while after a watched rewarded video; on a first launch the first few that the rules allow are
// held back. The decisions depend only on the clock, these counters and whether this is the
// first launch, so the policy knows nothing of the ad network or the screens.
class AdPlacementPolicy {
public:
    using Clock = std::chrono::system_clock;

    // What to do with an interstitial the rules allow.
    enum class Placement { Show, HoldBack };

    AdPlacementPolicy(Clock::time_point start, bool firstLaunch);

    // The rules, in order: never in a test build; never without an interstitial ready; then by
    // the interval's length, its deaths and a watched rewarded video. Passing the rewarded
    // video's rule uses it up. elapsed receives the interval's seconds when they were looked at.
    bool CanShowInterstitial(Clock::time_point now, bool interstitialReady, bool testBuild,
                             const ConfigAds& ads, float* elapsed = nullptr);
    // After CanShowInterstitial allowed one: show it, or hold it back (a first launch holds back
    // all but the last of its first ads.MaxFailBetweenFS), counting what it holds back.
    Placement PlaceInterstitial(const ConfigAds& ads);

    // A death: the run reached the lose screen.
    void CountDeath() { ++mNumDead; }
    // A rewarded video was watched: a new interval starts now, and the short rewarded-video
    // interval begins.
    void RewardedVideoWatched(Clock::time_point now);
    // A new interval starts now, with no deaths counted.
    void ResetTimer(Clock::time_point now);

    Clock::time_point intervalStart() const { return mAdsTime; }
    int deaths() const { return mNumDead; }
    bool watchedRewardedVideo() const { return mIsWatchedRV; }
    int heldBack() const { return mFirstTimeDeadCount; }

private:
    Clock::time_point mAdsTime;
    int mNumDead = 0;
    bool mIsWatchedRV = false;
    // Interstitials held back so far on a first launch; later launches start past any limit.
    int mFirstTimeDeadCount = 0;
};

}  // namespace vt
