#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/LogCapture.h"
#include "screens/ScreenFixture.h"

namespace vt {
namespace {

using std::chrono::seconds;

class AdPolicyTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        now = GameMgr::Clock::time_point(std::chrono::hours(1000));
        MakeGame();
        MakeLoadingPopup();
        ads->interstitialReady = true;
    }
    void After(int secondsPassed) { now = game->mAdsTime + seconds(secondsPassed); }
};

struct RuleCase {
    const char* name;
    int elapsed;
    int deaths;
    bool watchedRV;
    bool ready;
    bool expected;
    bool clearsWatched;
};

class AdRulesTest : public AdPolicyTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(AdRulesTest, DecideInOrder) {
    const RuleCase& c = GetParam();
    ads->interstitialReady = c.ready;
    game->mAdsNumDead = c.deaths;
    game->mIsWatchedRV = c.watchedRV;
    After(c.elapsed);
    LogCapture log;
    EXPECT_EQ(game->CanShowInterstitial(), c.expected);
    EXPECT_EQ(game->mIsWatchedRV, c.watchedRV && !c.clearsWatched);
    // The elapsed time is logged only once an interstitial is ready.
    EXPECT_EQ(log.Count(Log::Level::Info), c.ready ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdRulesTest,
    ::testing::Values(RuleCase{"NotReady", 100, 5, false, false, false, false},
                      RuleCase{"TenSeconds", 10, 0, false, true, false, false},
                      RuleCase{"ThirtySeconds", 30, 0, false, true, true, false},
                      RuleCase{"ThreeDeaths", 10, 3, false, true, true, false},
                      RuleCase{"TwoDeaths", 10, 2, false, true, false, false},
                      RuleCase{"WatchedFourteenSecondsAgo", 14, 0, true, true, false, false},
                      RuleCase{"WatchedFifteenSecondsAgo", 15, 0, true, true, true, true},
                      RuleCase{"WatchedAndThirtySeconds", 31, 0, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdPolicyTest, ATestBuildNeverShowsAnInterstitialAndPaysRewardsAtOnce) {
    Config::IsTestBuild = true;
    After(100);
    EXPECT_FALSE(game->CanShowInterstitial());
    game->ShowRewardVideoForUnlock(Song(1));
    EXPECT_EQ(ads->rewardedShows, 0);
    EXPECT_TRUE(game->mIsWatchedRV);
}

TEST_F(AdPolicyTest, AFirstLaunchHoldsBackTheFirstInterstitialsThatTheRulesAllow) {
    Config::Remote.Ads.MaxFailBetweenFS = 3;
    game->mFirstTimeDeadCount = 0;  // a first launch
    After(40);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        game->ShowInterstitial();
    EXPECT_EQ(ads->interstitialShows, 1);
    EXPECT_EQ(log.Texts()[1], "ShowInterstitial MaxFailBetweenFS");
    EXPECT_EQ(log.Texts()[3], "ShowInterstitial MaxFailBetweenFS");
    EXPECT_EQ(log.Texts()[5], "ShowInterstitial");
    game->mFirstTimeDeadCount = 9999;  // a later launch
    game->ShowInterstitial();
    EXPECT_EQ(ads->interstitialShows, 2);
}

TEST_F(AdPolicyTest, ARewardedVideoStartsANewIntervalAndHidesTheWaitingPopup) {
    game->mAdsNumDead = 2;
    After(20);
    game->ShowRewardVideoForUnlock(Song(1));
    EXPECT_TRUE(engine->Service<PopupManager>().IsAnyVisible());
    game->OnRewardVideoWatched("placement");
    EXPECT_EQ(game->mAdsNumDead, 0);
    EXPECT_EQ(game->mAdsTime, now);
    EXPECT_TRUE(game->mIsWatchedRV);
    EXPECT_EQ(game->mCurrentRewardType, RewardType::UnlockSong);  // kept after the payout
    Frames(30);
    EXPECT_FALSE(engine->Service<PopupManager>().IsAnyVisible());
}

}  // namespace
}  // namespace vt
