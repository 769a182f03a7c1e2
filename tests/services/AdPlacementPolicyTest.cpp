#include "services/AdPlacementPolicy.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundations/ConfigAds.h"

namespace vt {
namespace {

using Clock = AdPlacementPolicy::Clock;
using std::chrono::seconds;

const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1000));

// One decision of the interstitial rules with the default delays (30 s before the first, 30 s
// between two, 3 lost runs, 15 s after a rewarded video).
struct RuleCase {
    const char* name;
    int elapsed;
    int deaths;
    bool watchedRV;
    bool ready;
    bool testBuild;
    bool expected;
    bool clearsWatched;
};

class AdRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AdRulesTest, DecideInOrder) {
    const RuleCase& c = GetParam();
    AdPlacementPolicy policy(kStart, false);
    if (c.watchedRV)
        policy.RewardedVideoWatched(kStart);
    for (int i = 0; i < c.deaths; ++i)
        policy.CountDeath();
    float elapsed = -1;
    EXPECT_EQ(policy.CanShowInterstitial(kStart + seconds(c.elapsed), c.ready, c.testBuild,
                                         ConfigAds{}, &elapsed),
              c.expected);
    EXPECT_EQ(policy.watchedRewardedVideo(), c.watchedRV && !c.clearsWatched);
    // The interval is looked at only once an interstitial could show at all.
    EXPECT_NEAR(elapsed, c.ready && !c.testBuild ? static_cast<float>(c.elapsed) : -1.0f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdRulesTest,
    ::testing::Values(RuleCase{"TestBuild", 100, 5, true, true, true, false, false},
                      RuleCase{"NotReady", 100, 5, false, false, false, false, false},
                      RuleCase{"TenSeconds", 10, 0, false, true, false, false, false},
                      RuleCase{"ThirtySeconds", 30, 0, false, true, false, true, false},
                      RuleCase{"ThreeDeaths", 10, 3, false, true, false, true, false},
                      RuleCase{"TwoDeaths", 10, 2, false, true, false, false, false},
                      RuleCase{"WatchedFourteenSecondsAgo", 14, 0, true, true, false, false, false},
                      RuleCase{"WatchedFifteenSecondsAgo", 15, 0, true, true, false, true, true},
                      RuleCase{"WatchedAndThirtySeconds", 31, 0, true, true, false, true, false},
                      RuleCase{"WatchedAndThreeDeaths", 5, 3, true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A first launch holds back all but the last of the first MaxFailBetweenFS interstitials the
// rules allow; a later launch holds back none. Absurd limits from the remote configuration hold
// back nothing and never overflow.
struct HoldCase {
    const char* name;
    bool firstLaunch;
    int maxFail;
    int heldBack;  // of the first three allowed
};

class AdHoldBackTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(AdHoldBackTest, HoldsBackTheFirstOnAFirstLaunch) {
    const HoldCase& c = GetParam();
    AdPlacementPolicy policy(kStart, c.firstLaunch);
    ConfigAds ads;
    ads.MaxFailBetweenFS = c.maxFail;
    int held = 0;
    for (int i = 0; i < 3; ++i) {
        const auto placement = policy.PlaceInterstitial(ads);
        held += placement == AdPlacementPolicy::Placement::HoldBack ? 1 : 0;
        // Once one is shown, every later one is too.
        if (placement == AdPlacementPolicy::Placement::Show) {
            EXPECT_EQ(held, c.heldBack) << "shown after " << i;
        }
    }
    EXPECT_EQ(held, c.heldBack);
}

INSTANTIATE_TEST_SUITE_P(Table, AdHoldBackTest,
                         ::testing::Values(HoldCase{"FirstLaunchDefault", true, 1, 0},
                                           HoldCase{"FirstLaunchThree", true, 3, 2},
                                           HoldCase{"LaterLaunchThree", false, 3, 0},
                                           HoldCase{"FirstLaunchLowest", true, INT_MIN, 0},
                                           HoldCase{"FirstLaunchHighest", true, INT_MAX, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdPlacementPolicy, AWatchedRewardedVideoStartsANewIntervalWithoutDeaths) {
    AdPlacementPolicy policy(kStart, false);
    policy.CountDeath();
    policy.CountDeath();
    const Clock::time_point later = kStart + seconds(20);
    policy.RewardedVideoWatched(later);
    EXPECT_EQ(policy.intervalStart(), later);
    EXPECT_EQ(policy.deaths(), 0);
    EXPECT_TRUE(policy.watchedRewardedVideo());
    // Ten seconds into the new interval nothing shows; at fifteen, the video's rule lets one by.
    EXPECT_FALSE(policy.CanShowInterstitial(later + seconds(10), true, false, ConfigAds{}));
    EXPECT_TRUE(policy.CanShowInterstitial(later + seconds(15), true, false, ConfigAds{}));
    EXPECT_FALSE(policy.CanShowInterstitial(later + seconds(16), true, false, ConfigAds{}));
}

}  // namespace
}  // namespace vt
