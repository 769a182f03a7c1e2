/*
 * Checks the services a game calls while it runs: ads, analytics and sharing. The ad tests install
 * a network in the engine and let engine time pass, because loading, showing and paying out happen
 * over frames and come back through subscribed callbacks. The analytics and share tests need no
 * engine and look at what is left behind, a file of JSON lines or a captured clipboard text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/ClipboardShareSheet.h"
#include "platform/services/Haptics.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/StandInAdNetwork.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class AdNetworkTest : public test::EngineFixture {
protected:
    // Makes the network the engine's AdService and counts its callbacks. The returned reference
    // owns nothing, so it is good only while the network itself is kept alive. The two counters
    // belong to the fixture, so networks installed one after the other in a test add to the same
    // numbers.
    StandInAdNetwork& Install(StandInAdNetwork::Settings settings) {
        auto network = std::make_shared<StandInAdNetwork>(*engine, settings);
        StandInAdNetwork& reference = *network;
        engine->SetService<AdService>(network);
        network->onRewardedVideoRewarded.Subscribe([this](const std::string&) { ++rewarded; });
        network->onRewardedVideoShowFailed.Subscribe([this](const std::string&) { ++failed; });
        return reference;
    }
    int rewarded = 0;
    int failed = 0;
};

TEST_F(AdNetworkTest, RewardedVideoPaysOutWhenItHasRunItsCourse) {
    StandInAdNetwork& ads = Install({true, false, 1.0f, 0.5f});
    ASSERT_EQ(&engine->Service<AdService>(), &ads);
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo();
    EXPECT_EQ(ads.showing(), StandInAdNetwork::Showing::RewardedVideo);
    Seconds(0.5);
    EXPECT_EQ(rewarded, 0);
    engine->time().SetTimeScale(0);  // a paused game does not stop the ad
    // 0.5 s and 0.6 s make 1.1 s, just past the ad's length of 1.0 s. The second stretch runs at
    // time scale 0, so the ad has to count unscaled time.
    Seconds(0.6);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ads.showing(), StandInAdNetwork::Showing::None);
}

TEST_F(AdNetworkTest, NoFillOffersNothingAndAFailingNetworkReportsTheFailure) {
    StandInAdNetwork& empty = Install({false, false, 1.0f, 0.5f});
    EXPECT_FALSE(empty.IsRewardedVideoAvailable());
    empty.LoadInterstitial();
    Seconds(1);
    EXPECT_FALSE(empty.IsInterstitialReady());

    StandInAdNetwork& failing = Install({true, true, 1.0f, 0.5f});
    failing.ShowRewardedVideo();
    Frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdNetworkTest, InterstitialIsReadyAfterLoadingAndShowsOnce) {
    StandInAdNetwork& ads = Install({true, false, 1.0f, 0.5f});
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.LoadInterstitial();
    // Loading takes 0.5 s by the settings, so 0.6 s is enough; the 1.1 s further down likewise
    // outlasts the 1.0 s of showing.
    Seconds(0.6);
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1);
    EXPECT_FALSE(ads.IsInterstitialReady());
    Seconds(1.1);
    EXPECT_EQ(ads.showing(), StandInAdNetwork::Showing::None);
}

TEST(JsonLinesAnalyticsTest, AppendsOneJsonLinePerEvent) {
    test::TempDir dir;
    JsonLinesAnalytics analytics(dir.File("analytics.jsonl"));
    AnalyticsService& events = analytics;  // the game calls through the interface
    events.LevelStart("Für Elise");
    events.LevelFailed("Für Elise");
    // The byte 0xff can't occur in UTF-8. The writer must still produce a valid line, because the
    // parse below throws on broken UTF-8.
    events.LevelComplete("bad \xff name");
    // The analytics object is still alive here, so each line must have reached the file by the
    // time its call returned.
    std::ifstream file(dir.File("analytics.jsonl"));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_EQ(lines[0]["level"], "Für Elise");
    EXPECT_EQ(lines[1]["event"], "level_failed");
    EXPECT_EQ(analytics.records().back().event, "level_complete");
}

TEST(ClipboardShareSheetTest, PutsTheTextOnTheClipboard) {
    std::string clipboard;
    // The sheet writes through the function it is given, so the test needs no real clipboard. Only
    // the text goes there; the subject is just remembered.
    ClipboardShareSheet sheet([&](const std::string& text) { clipboard = text; });
    sheet.Share("Vromtune", "New High Score 0!! Can you beat me? https://example");
    EXPECT_EQ(clipboard, "New High Score 0!! Can you beat me? https://example");
    EXPECT_EQ(sheet.lastSubject(), "Vromtune");
    EXPECT_EQ(sheet.shareCount(), 1);
}

}  // namespace
}  // namespace vt
