/*
 * These tests run the start-up chain end to end: a services event sets off the fetcher, the remote
 * configuration service asks for its data, and Init moves through its states until it sends
 * init_completed and the flow graph shows the main menu. The first fixture replaces the network
 * with a stored callback, so a test picks the frame and the content of the answer. Order matters
 * there: the fetch has to be started before it can be answered, and frames have to run for the
 * result to travel on. Later tests put the real service against local HTTP servers, and the last
 * one times the splash screen's change of scene.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "app/Services.h"
#include "app/Settings.h"
#include "flow/Init.h"
#include "flow/ServicesInit.h"
#include "flow/SplashScreen.h"
#include "platform/engine/LogCapture.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/ui/FlowGraph.h"
#include "platform/ui/FlowGraphController.h"
#include "screens/ScreenFixture.h"
#include "services/RemoteConfigFetcher.h"

namespace vt {
namespace {

using Status = RemoteConfigService::LastFetchStatus;

// The main scene's start-up pieces: the catalogue and profile (not yet loaded), the menu, a flow
// graph, and Init waiting for them; the remote configuration answers through a
// transport the test controls.
class StartupTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        // The transport only stores the completion callback in `answer`, so a fetch stays pending
        // for as long as the test likes. The copy kept on disk goes to the fixture's data
        // directory.
        auto remote = std::make_shared<RemoteConfigService>(
            "http://config.test/", dataDir.File("remote.json"), engine->mainThread(),
            [this](const std::string&, auto done) { answer = done; });
        service = remote.get();
        engine->SetService<RemoteConfigService>(remote);
        // The defaults are the current configuration and a catalogue of three songs. The three
        // songs let a test notice when the fetcher replaces the "Songs" default with the packaged
        // catalogue.
        service->SetDefaults(
            {{"GameConfig", Config::Remote.ToJsonText()}, {"Songs", CatalogueText(ThreeSongs())}});
        engine->BeginBatch();
        GameObject& object = Create("Songs");
        songs = &object.AddComponent<SongMgr>();
        profile = &object.AddComponent<ProfileMgr>();
        profile->SongMgr = songs;
        engine->EndBatch();
        menu = &MakeMainMenu();
        GameObject& graphObject = Create("Graph");
        graph = &graphObject.AddComponent<FlowGraphController>();
        graph->SetGraph(FlowGraph::Parse(
            R"({"start":"Start","transitions":[{"from":"Start","event":"init_completed","to":"MainMenu"}]})",
            "test graph"));
        graph->RegisterView("Start", View("StartView"));
        graph->RegisterView("MainMenu", menu->gameObject());
        graphObject.SetActive(false);  // ready only when the test says so
        init = &Create("Init").AddComponent<Init>();
        init->SongMgr = songs;
        init->ProfileMgr = profile;
        init->MainGraph = graph;
        init->UIViewMainMenu = menu;
        fetcher = &Create("Fetcher").AddComponent<RemoteConfigFetcher>();
        // The fetcher listens to the events of ServicesInit themselves, so a test can raise one of
        // them and reach it by the same path as the program.
        fetcher->ServicesReady = &ServicesInit::OnServicesInitCompleted;
        fetcher->ServicesFailed = &ServicesInit::OnServicesInitFailed;
    }
    MainMenu* menu = nullptr;
    // The fetch completes with the given answer (the fetch must have been asked for).
    void Answer(RemoteConfigService::Response response) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and fails at its own checks too.
        ASSERT_TRUE(answer);
        // The exchange empties `answer` before the callback runs. A second answer without a new
        // fetch then fails the check above, and a fetch started from inside the callback can store
        // its own callback without losing it.
        std::exchange(answer, {})(response);
    }
    // Runs one frame and then calls the fetcher's handler directly, without raising the services
    // event. Tests that count frames from Init's creation have to include this frame.
    void StartFetch() {
        Frames(1);
        fetcher->OnServicesInitCompleted();
    }
    // Frames run until init_completed, counted.
    int FramesUntilInitCompleted(int limit = 600) {
        // Counting starts at 1, so the result is the number of frames run by this call. If the
        // event never comes the result is -1 after 600 frames, 10 s at 60 Hz, which is why callers
        // check that it is above 0.
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (Count("init_completed") > 0)
                return frame;
        }
        return -1;
    }

    // A plain pointer for the tests' use; it does not own the service.
    RemoteConfigService* service = nullptr;
    std::function<void(RemoteConfigService::Response)> answer;
    FlowGraphController* graph = nullptr;
    Init* init = nullptr;
    RemoteConfigFetcher* fetcher = nullptr;
};

TEST_F(StartupTest, AFetchBeforeTheGraphIsReadyStillPassesEveryStateOnce) {
    StartFetch();
    // The value of "GameConfig" is itself JSON text inside a JSON string, hence the escaped
    // quotes: it is parsed once as the answer and once more as the configuration.
    Answer({false, 200, R"({"GameConfig":"{\"Life\":{\"Max\":5}}"})", 0});
    Frames(5);
    // With the graph still inactive Init can get no further than this state, although the
    // configuration has already been read.
    EXPECT_EQ(init->state(), Init::STATE::INIT_UI);
    EXPECT_TRUE(init->mIsRemoteConfigFetchCompleted);
    EXPECT_EQ(Config::Remote.Life.Max, 5);  // activated before the report
    graph->gameObject().SetActive(true);
    EXPECT_GT(FramesUntilInitCompleted(), 0);
    // Another second of frames shows that the event is not sent a second time.
    Frames(60);
    EXPECT_EQ(Count("init_completed"), 1);
    EXPECT_EQ(graph->currentView(), "MainMenu");
}

// A fetched value outside its range is refused when Init reads the tree, and again at the next
// start, when it comes from the copy the service kept on disk.
TEST_F(StartupTest, AFetchedValueOutsideItsRangeIsRefusedNowAndWhenReadBackFromTheKeptCopy) {
    // The number is the largest a 32-bit int holds, so it is refused for its range and not because
    // it fails to parse. Only this field falls back to 3; its neighbour ComboBonus keeps the
    // fetched 7.
    const std::string refused = "GameConfig: Life.Max 2147483647 is outside 1..10; using 3";
    graph->gameObject().SetActive(true);
    StartFetch();
    LogCapture log;
    Answer({false, 200, R"({"GameConfig":"{\"Life\":{\"Max\":2147483647,\"ComboBonus\":7}}"})", 0});
    Frames(1);
    EXPECT_EQ(Config::Remote.Life.Max, 3);
    EXPECT_EQ(Config::Remote.Life.ComboBonus, 7);
    EXPECT_EQ(log.CountContaining("GameConfig"), 1);
    EXPECT_TRUE(log.Contains(refused));

    // Emptied here so that the comparison at the end sees only what the second reading logs.
    log.Clear();
    // The kept copy has to be on disk before the second service opens the same file.
    service->Flush();
    Config::Remote = RemoteGameConfig{};
    // This service has no transport and is given no defaults, so the text read from it can only
    // come from the file. The refusal is logged again below because the file holds the text as
    // fetched, not the corrected value.
    RemoteConfigService restarted("http://config.test/", dataDir.File("remote.json"),
                                  engine->mainThread(), nullptr);
    Config::Remote = RemoteGameConfig::FromJsonText(restarted.GetString("GameConfig"));
    EXPECT_EQ(Config::Remote.Life.Max, 3);
    EXPECT_EQ(Config::Remote.Life.ComboBonus, 7);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{refused});
}

TEST_F(StartupTest, InitCompletedComesAtTheFirstWaitingFrameAfterThreeSeconds) {
    graph->gameObject().SetActive(true);
    StartFetch();
    Answer({false, 200, "{}", 0});
    Frames(3);
    EXPECT_EQ(init->state(), Init::STATE::WAITING);
    // 3 s from Init's creation: 180 frames at 60 Hz, of which 4 have run.
    const int frame = FramesUntilInitCompleted();
    // The helper has to return 177: one frame in StartFetch and three after the answer make 4, and
    // 177 + 4 = 181. The first 180 frames use up the 3 s and the event comes with the next one.
    EXPECT_EQ(frame + 4, 181);
}

TEST_F(StartupTest, ASlowFetchIsWaitedForAndInitCompletedFollowsWithinTwoFrames) {
    graph->gameObject().SetActive(true);
    StartFetch();
    // Five seconds are well past the three-second minimum, so the fetch is the only thing left to
    // wait for. That is why the event may follow the answer so closely.
    Seconds(5);
    EXPECT_EQ(Count("init_completed"), 0);
    EXPECT_EQ(init->state(), Init::STATE::INIT_REMOTE_CONFIG);
    Answer({false, 200, "{}", 0});
    const int frame = FramesUntilInitCompleted();
    // Needed beside the upper bound, because the -1 of a timeout would pass a check for at most 2.
    EXPECT_GT(frame, 0);
    EXPECT_LE(frame, 2);
}

TEST_F(StartupTest, AFailedFetchStillFillsTheConfigurationTheCatalogueTheProfileAndTheSongList) {
    graph->gameObject().SetActive(true);
    StartFetch();
    LogCapture log;
    Answer({true, 0, "", 0});
    Frames(1);
    EXPECT_TRUE(log.Contains("RemoteConfig Fetch failed for unknown reason"));
    EXPECT_TRUE(init->mIsRemoteConfigFetchCompleted);
    EXPECT_EQ(Config::Remote, RemoteGameConfig{});
    // The fetcher registered the packaged catalogue as the default of "Songs".
    const auto packaged = engine->application().LoadPackagedText("Songs");
    // An ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(packaged);
    EXPECT_EQ(songs->GetSongs()->size(), SongData::FromJsonText(*packaged).List.size());
    EXPECT_TRUE(profile->isLoaded());
    EXPECT_EQ(menu->songCount(), static_cast<int>(songs->GetSongs()->size()));
}

TEST_F(StartupTest, FailedServicesGoOnLikeAFailedFetch) {
    graph->gameObject().SetActive(true);
    Frames(1);
    ServicesInit::OnServicesInitFailed.Invoke();
    // Checked without running a frame: the report reaches Init within the Invoke call, and no
    // answer from the transport is involved.
    EXPECT_TRUE(init->mIsRemoteConfigFetchCompleted);
    EXPECT_GT(FramesUntilInitCompleted(), 0);
}

// One row of the outcome table: how the fetch task ended, what the service was answered, and what
// must be logged and reported.
struct OutcomeCase {
    const char* name;
    RemoteConfigService::TaskStatus task;
    std::vector<std::string> lines;          // the start of each expected log line
    RemoteConfigService::Response response;  // unused when the task did not complete
    // Tells whether the task completed, not whether data arrived: the throttled, failed and
    // refused answers in the table are all reported as true.
    bool result;
};

class FetchOutcomeTest : public StartupTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FetchOutcomeTest, LogsAndReports) {
    const OutcomeCase& c = GetParam();
    std::vector<bool> reports;
    // Declared after `reports`, so it is destroyed before the vector its callback writes to.
    Subscription report(RemoteConfigFetcher::onCompleted, [&](bool r) { reports.push_back(r); });
    LogCapture log;
    // A completed task is judged by the service's own fetch status, so those rows go through a
    // real fetch and answer. The other outcomes are handed straight to the fetcher.
    if (c.task == RemoteConfigService::TaskStatus::Completed) {
        StartFetch();
        // Drops whatever was logged while the fetch was being started.
        log.Clear();
        Answer(c.response);
        Frames(1);
    } else {
        fetcher->FetchComplete(c.task);
    }
    std::vector<std::string> lines;
    for (const std::string& line : log.Texts()) {
        // Searching backwards from position 0 can match only at the start, so this keeps the lines
        // that begin with the prefix.
        if (line.rfind("RemoteConfig", 0) == 0)
            lines.push_back(line);
    }
    // Stops here on a different count, so the loop below cannot index past the expected lines.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << lines[i];
    // Comparing the whole vector also proves that there was exactly one report.
    EXPECT_EQ(reports, std::vector<bool>{c.result});
}

// The last argument names each test after its row, so the names have to be unique and made of
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchOutcomeTest,
    ::testing::Values(OutcomeCase{"Cancelled",
                                  RemoteConfigService::TaskStatus::Cancelled,
                                  {"RemoteConfig Fetch canceled."},
                                  {},
                                  false},
                      OutcomeCase{"Faulted",
                                  RemoteConfigService::TaskStatus::Faulted,
                                  {"RemoteConfig Fetch encountered an error."},
                                  {},
                                  false},
                      OutcomeCase{"Success",
                                  RemoteConfigService::TaskStatus::Completed,
                                  {"RemoteConfig Fetch completed.",
                                   "RemoteConfig Remote data loaded and ready (last fetch time "},
                                  {false, 200, "{}", 0},
                                  true},
                      OutcomeCase{
                          "Throttled",
                          RemoteConfigService::TaskStatus::Completed,
                          {"RemoteConfig Fetch completed.", "RemoteConfig Fetch throttled until "},
                          {false, 429, "", 60},
                          true},
                      OutcomeCase{"Error",
                                  RemoteConfigService::TaskStatus::Completed,
                                  {"RemoteConfig Fetch completed.",
                                   "RemoteConfig Fetch failed for unknown reason"},
                                  {true, 0, "", 0},
                                  true},
                      OutcomeCase{"Invalid",
                                  RemoteConfigService::TaskStatus::Completed,
                                  {"RemoteConfig Fetch completed."},
                                  {false, 403, "", 0},
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, APendingFetchIsReportedAsCompleted) {
    std::vector<bool> reports;
    Subscription report(RemoteConfigFetcher::onCompleted, [&](bool r) { reports.push_back(r); });
    LogCapture log;
    StartFetch();  // asked, not answered: the service's status is pending
    fetcher->FetchComplete(RemoteConfigService::TaskStatus::Completed);
    EXPECT_TRUE(log.Contains("RemoteConfig Latest Fetch call still pending."));
    EXPECT_EQ(reports, std::vector<bool>{true});
}

// The real service over HTTP: a local server with the configuration, and an address where
// nothing listens.
TEST(RemoteConfigOverHttpTest, FetchesFromALocalServerAndFailsWhereNothingListens) {
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"GameConfig":"{\"Life\":{\"Max\":2}}"})", "application/json");
    });
    // Bound on this thread, so the port is known before the URL is built and the serving thread
    // starts.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(port) + "/config",
                                   std::string("http://127.0.0.1:1/config")}) {
        // A new directory for each address: a copy kept from the first round could otherwise
        // answer in the second, where the default "{}" is expected.
        test::TempDir data;
        HeadlessBackend backend;
        Engine engine(backend, {"assets", data.str(), 1});
        Settings settings;
        settings.remoteConfigUrl = url;
        Services::Install(engine, settings);
        RemoteConfigService& remote = engine.Service<RemoteConfigService>();
        remote.SetDefaults({{"GameConfig", "{}"}});
        bool done = false;
        remote.FetchAsync(std::chrono::seconds(0), [&](auto) { done = true; });
        // The fetch finishes while frames run, so the loop keeps running them. The sleeps give it
        // at least 1.2 s (6000 times 200 microseconds) before the test gives up.
        for (int frame = 0; frame < 6000 && !done; ++frame) {
            engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done) << url;
        if (url.find(std::to_string(port)) != std::string::npos) {
            EXPECT_EQ(remote.info().status, Status::Success);
            // The fetched text has to be activated before GetString returns it in place of the
            // default.
            EXPECT_TRUE(remote.ActivateFetched());
            EXPECT_EQ(remote.GetString("GameConfig"), R"({"Life":{"Max":2}})");
        } else {
            EXPECT_EQ(remote.info().status, Status::Failure);
            EXPECT_EQ(remote.GetString("GameConfig"), "{}");
        }
    }
    // The serving thread stays in its listen call until the server is stopped, so the join has to
    // come second.
    server.stop();
    serving.join();
}

// An answer past the service's limit is stopped as it comes in, long before its end, and
// changes nothing.
TEST(RemoteConfigOverHttpTest, AnAnswerOverTheLimitIsStoppedAndTheDefaultsStand) {
    test::LocalHttpServer server;
    // 64 shifted by 20 bits is 67,108,864 bytes, sixteen times the limit of 4,194,304 named in the
    // log line below.
    server.AddFlood("/config", size_t{64} << 20, false);
    server.Start();
    test::TempDir data;
    HeadlessBackend backend;
    Engine engine(backend, {"assets", data.str(), 1});
    Settings settings;
    settings.remoteConfigUrl = server.Url("/config");
    Services::Install(engine, settings);
    RemoteConfigService& remote = engine.Service<RemoteConfigService>();
    remote.SetDefaults({{"GameConfig", "default"}});
    LogCapture log;
    bool done = false;
    remote.FetchAsync(std::chrono::seconds(0), [&](auto) { done = true; });
    for (int frame = 0; frame < 20000 && !done; ++frame) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(remote.info().status, Status::Failure);
    EXPECT_FALSE(remote.ActivateFetched());
    EXPECT_EQ(remote.GetString("GameConfig"), "default");
    EXPECT_EQ(log.CountContaining("answered more than 4194304 bytes"), 1);
    // The bound is 16 MiB and not the limit itself, because a server can have written more than
    // the client has read when the transfer is cut off.
    EXPECT_LT(server.floodedBytes(), uint64_t{16} << 20);
}

class SplashTest : public test::EngineFixture {};

TEST_F(SplashTest, SwitchesToMainAfterTwoSecondsEvenWhenMainLoadedEarlier) {
    engine->scenes().Register("Main", [](Scene& scene) { scene.CreateGameObject("InMain"); });
    engine->scenes().Register("Splash", [](Scene& scene) {
        scene.CreateGameObject("Splash").AddComponent<SplashScreen>();
    });
    engine->scenes().LoadScene("Splash");
    int frames = 0;
    // The cap ends the loop if the switch never comes; `frames` is then 600 and the upper bound
    // below fails.
    while (engine->scenes().activeScene()->name() != "Main" && frames < 600) {
        Frames(1);
        ++frames;
    }
    // 2 s are 120 frames; the switch is released in the frame the timer reaches 0 and takes
    // effect at the next frame's scene step.
    EXPECT_GE(frames, 121);
    EXPECT_LE(frames, 122);
}

}  // namespace
}  // namespace vt
