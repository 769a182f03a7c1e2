#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "SessionFixture.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using std::chrono::seconds;

// The session's ad operations over the ad placement policy, with the fake ad network; the rules
// themselves are the policy's own tests.
class AdPolicyTest : public test::SessionFixture {
protected:
    void SetUp() override {
        now = GameMgr::Clock::time_point(std::chrono::hours(1000));
        MakeSession();
        ads->interstitialReady = true;
    }
    void After(int secondsPassed) {
        now = game->adPolicy().intervalStart() + seconds(secondsPassed);
    }
    bool WaitingPopupOpen() { return popups().Find(PopupLoading::kPopupName)->isVisible(); }
};

TEST_F(AdPolicyTest, AnInterstitialShowsOnceTheIntervalHasRunAndLogsTheDecision) {
    After(10);
    LogCapture log;
    game->ShowInterstitial();
    EXPECT_EQ(ads->interstitialShows, 0);
    After(30);
    game->ShowInterstitial();
    EXPECT_EQ(ads->interstitialShows, 1);
    EXPECT_EQ(log.Texts()[0].rfind("Check CanShowInterstitial10", 0), 0u) << log.Texts()[0];
    EXPECT_EQ(log.Texts().back(), "ShowInterstitial");
}

TEST_F(AdPolicyTest, ATestBuildNeverShowsAnInterstitialAndPaysRewardsAtOnce) {
    Config::IsTestBuild = true;
    After(100);
    EXPECT_FALSE(game->CanShowInterstitial());
    game->ShowRewardVideoForUnlock(Song(1));
    EXPECT_EQ(ads->rewardedShows, 0);
    EXPECT_TRUE(game->adPolicy().watchedRewardedVideo());
    // The unlock video's payout unlocks the song on the menu, which starts it.
    EXPECT_FALSE(profile->IsSongLocked(1));
    EXPECT_EQ(game->currentSong(), Song(1));
    EXPECT_EQ(Count("select_song"), 1);
}

// On a first launch (nothing stored when the session wakes) the first interstitials the rules
// allow are held back, and said so; a later launch, told by the stored profile, holds none back.
class AdLaunchTest : public test::SessionFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(AdLaunchTest, AFirstLaunchHoldsBackTheFirstInterstitialsThatTheRulesAllow) {
    const bool firstLaunch = GetParam();
    if (!firstLaunch) {
        Profiles stored;
        stored.IsFirstLaunch = false;
        engine->prefs().SetString(ProfileMgr::KEY_PROFILES, stored.ToJsonText({}));
    }
    MakeSession();
    ads->interstitialReady = true;
    Config::Remote.Ads.MaxFailBetweenFS = 3;
    now += seconds(40);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        game->ShowInterstitial();
    EXPECT_EQ(ads->interstitialShows, firstLaunch ? 1 : 3);
    const std::vector<std::string> texts = log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ShowInterstitial MaxFailBetweenFS"),
              firstLaunch ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Launches, AdLaunchTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "FirstLaunch" : "LaterLaunch");
});

TEST_F(AdPolicyTest, ARewardedVideoStartsANewIntervalAndHidesTheWaitingPopup) {
    game->IncreaseDeadCountAds();
    game->IncreaseDeadCountAds();
    After(20);
    game->ShowRewardVideoForUnlock(Song(1));
    EXPECT_TRUE(WaitingPopupOpen());
    game->OnRewardVideoWatched("placement");
    EXPECT_EQ(game->adPolicy().deaths(), 0);
    EXPECT_EQ(game->adPolicy().intervalStart(), now);
    EXPECT_TRUE(game->adPolicy().watchedRewardedVideo());
    EXPECT_EQ(game->currentRewardType(), RewardType::UnlockSong);  // kept after the payout
    Frames(30);
    EXPECT_FALSE(WaitingPopupOpen());
}

// The waiting popup as the session's request for a rewarded video uses it: the connection is
// checked first, and the video is asked for only when there is one and the network has a video.
struct AdWaitCase {
    const char* name;
    bool online;
    bool videoAvailable;
    bool error;
};

class AdWaitTest : public AdPolicyTest, public ::testing::WithParamInterface<AdWaitCase> {
protected:
    PopupLoading& Popup() {
        return *popups().Find(PopupLoading::kPopupName)->gameObject().GetComponent<PopupLoading>();
    }
    bool Waiting() {
        return Visible(Popup().LoadingIcon) && !Visible(Popup().LoadingMessage) &&
               !Visible(Popup().ButtonClose);
    }
    bool ShowingError() {
        return !Visible(Popup().LoadingIcon) && Visible(Popup().LoadingMessage) &&
               Visible(Popup().ButtonClose);
    }
};

TEST_P(AdWaitTest, ShowsTheErrorOrWaitsFiveSecondsForTheVideo) {
    const AdWaitCase c = GetParam();
    if (c.online) {
        const std::string reachable = dataDir.File("reachable");
        std::ofstream(reachable) << "ok";
        StreamingAssetLoader::Instance()->SetConnectivityUrl(reachable);
    }
    ads->rewardedAvailable = c.videoAvailable;
    game->ShowRewardVideoForUnlock(Song(1));
    ASSERT_TRUE(FramesUntil([this] { return ads->rewardedShows > 0 || ShowingError(); }));
    EXPECT_EQ(ShowingError(), c.error);
    EXPECT_EQ(ads->rewardedShows, c.error ? 0 : 1);
    EXPECT_EQ(game->isWaitingForVideo(), !c.error);
    Seconds(4.9);
    EXPECT_TRUE(WaitingPopupOpen());
    EXPECT_EQ(Waiting(), !c.error);
    Seconds(0.2);
    // A video that never starts stops the wait after 5 s; an error stays for the close button.
    EXPECT_EQ(WaitingPopupOpen(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Requests, AdWaitTest,
                         ::testing::Values(AdWaitCase{"Offline", false, true, true},
                                           AdWaitCase{"NoVideo", true, false, true},
                                           AdWaitCase{"VideoShown", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
