/*
 * Sends named events to GameEventMgr and checks what each one sets off in the session, the
 * analytics records, the log, the opened pages and the share sheet. SetUp builds the whole session
 * first, then puts the router on its own object and gives it that session. Most tests send through
 * the static SendEvent; one uses the bus directly to pass a sender. Effects are read straight
 * after the send, except where sharing or the back key needs frames to run.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "flow/GameEventMgr.h"
#include "flow/SocialShare.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/ClipboardShareSheet.h"
#include "platform/services/JsonLinesAnalytics.h"

namespace vt {
namespace {

class RouterTest : public test::SessionFixture {
protected:
    void SetUp() override {
        MakeSession();
        auto records = std::make_shared<JsonLinesAnalytics>(dataDir.File("analytics.jsonl"));
        analytics = records.get();
        // Registered after the session is built, so the records a test reads start empty and hold
        // only what its own events report.
        engine->SetService<AnalyticsService>(records);
        router = &Create("Router").AddComponent<GameEventMgr>();
        router->PrivacyUrl = "https://example.test/privacy";
        // The session must exist by now: game is null until MakeSession has run.
        router->Game = game;
        engine->application().SetUrlOpener(
            [this](const std::string& url) { opened.push_back(url); });
    }
    GameEventMgr* router = nullptr;
    // Hides the fixture's member of the same name, so the tests here read the service registered
    // in SetUp.
    JsonLinesAnalytics* analytics = nullptr;
    std::vector<std::string> opened;
};

// Choosing a song and retrying one both load the chosen song; analytics tell them apart.
struct StartCase {
    const char* event;
    const char* reported;
};

class RouterStartTest : public RouterTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RouterStartTest, LoadsTheChosenSongAndReportsHowItStarted) {
    const StartCase c = GetParam();
    game->SetSong(Song(0));
    GameEventMgr::SendEvent(c.event);
    // No frame has run since the event, so the load has started but cannot yet have ended; no song
    // files are needed.
    EXPECT_EQ(game->state(), GameMgr::STATE::LOADING);
    ASSERT_EQ(analytics->records().size(), 1u);
    EXPECT_EQ(analytics->records()[0].event, c.reported);
    EXPECT_EQ(analytics->records()[0].level, "First Song");
}

// The event name becomes the test's suffix, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Events, RouterStartTest,
                         ::testing::Values(StartCase{"select_song", "level_start"},
                                           StartCase{"game_retry", "level_restart"}),
                         [](const auto& info) { return std::string(info.param.event); });

TEST_F(RouterTest, LogsEveryEventAndTheSenderWhenThereIsOne) {
    LogCapture log;
    GameEventMgr::SendEvent("home_finish");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Received the 'home_finish' game event."});
    log.Clear();
    GameObject& button = Create("ButtonShare");
    engine->Service<GameEventBus>().Send("nothing_here", &button);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "Received the 'nothing_here' game event.",
                  "'nothing_here' game event was sent by the [ButtonShare] game object."}));
}

TEST_F(RouterTest, NamesAreMatchedExactly) {
    game->SetSong(Song(0));
    for (const char* name : {"Select_song", "select_song ", "SELECT_SONG"}) {
        GameEventMgr::SendEvent(name);
        EXPECT_EQ(game->state(), GameMgr::STATE::NONE) << name;
    }
}

TEST_F(RouterTest, RevivalClickAsksForAContinueWhateverWasPending) {
    // A different reward is pending first, so the Continue found below can only come from the
    // click.
    game->SetCurrentRewardType(RewardType::UnlockSong);
    Config::IsTestBuild = true;  // the video pays out at once
    GameEventMgr::SendEvent("revival_click");
    EXPECT_EQ(game->currentRewardType(), RewardType::Continue);
    EXPECT_TRUE(game->adPolicy().watchedRewardedVideo());
}

TEST_F(RouterTest, PrivacyOpensThePage) {
    GameEventMgr::SendEvent("privacy");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/privacy"});
}

TEST_F(RouterTest, ADisabledRouterActsOnNothing) {
    router->SetEnabled(false);
    GameEventMgr::SendEvent("privacy");
    EXPECT_TRUE(opened.empty());
}

// Shared before any result: the score is no best of the song's.
TEST_F(RouterTest, ShareHappensAtTheEndOfTheFrameWithTheRunsScore) {
    auto sheet = std::make_shared<ClipboardShareSheet>();
    engine->SetService<ShareSheet>(sheet);
    Create("SocialShare").AddComponent<SocialShare>().AndroidStoreLink =
        "https://store.test/vromtune";
    // A pass that is not on the beat adds one point and builds no combo, so 1234 passes score
    // exactly 1234. No song is chosen, and the text names none.
    for (int pass = 0; pass < 1234; ++pass)
        game->GameOnScore(false);
    GameEventMgr::SendEvent("share");
    EXPECT_EQ(sheet->shareCount(), 0);  // not at once
    Frames(1);
    EXPECT_EQ(sheet->shareCount(), 1);
    EXPECT_EQ(sheet->lastSubject(), "Vromtune");
    EXPECT_EQ(sheet->lastText(), "I scored 1234! Can you beat me? https://store.test/vromtune");
}

TEST_F(RouterTest, BackKeyOnTheMenuHidesOnlyAPopupThatHidesOnBack) {
    Show(*game->UIViewMainMenu);
    PopupManager& popups = engine->Service<PopupManager>();
    backend.PressBack();
    Frames(1);  // nothing open: nothing happens
    popups.Show("Loading");
    // Half a second at 60 frames a second for the popup to open before the key is pressed; the
    // later wait lets it finish hiding.
    Frames(30);
    backend.PressBack();
    Frames(30);
    EXPECT_FALSE(popups.IsAnyVisible());
}

}  // namespace
}  // namespace vt
