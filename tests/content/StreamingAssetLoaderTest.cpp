#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "content/StreamingAssetLoaderFixture.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/WebTransfers.h"

// The loader against a real web server on 127.0.0.1: downloads, the cache, HTTP errors,
// progress, texts and the connectivity test.

namespace vt {
namespace {

#if VT_TEST_HTTP_SERVER

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::LoadAnswer;

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class StreamingAssetLoaderWebTest : public test::StreamingAssetLoaderFixture {
protected:
    StreamingAssetLoaderWebTest() {
        auto& routes = server.routes();
        const std::string mp3 = AsText(Mp3());
        const std::string content = AsText(sealedContent);
        const auto serve = [](std::string body) {
            return [body](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "application/octet-stream");
            };
        };
        routes.Get("/songs/song1.mp3", serve(mp3));
        routes.Get("/other/song1.mp3", serve(mp3));
        routes.Get("/songs/song1.bin", serve(content));
        routes.Get("/slow/song1.bin", serve(content));
        routes.Get("/songs/bad.bin", serve("not a song"));
        routes.Get("/songs/bad.mp3", serve("not a song"));
        routes.Get("/notes.txt", serve("la la la"));
        routes.Get("/songs/missing.mp3", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html>no such song</html>", "text/html");
        });
        // The song in slices of 512 bytes, one every 30 ms.
        routes.Get("/slow/song1.mp3",
                   [this, mp3](const httplib::Request&, httplib::Response& response) {
                       response.set_content_provider(
                           mp3.size(), "audio/mpeg",
                           [this, mp3](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (!server.Pause(30ms))
                                   return false;
                               sink.write(mp3.data() + offset, std::min<size_t>(length, 512));
                               return true;
                           });
                   });
        server.AddDrip("/drip/.*");
        // 256 MiB with no length announced, and 90 MB with its length announced.
        server.AddFlood("/huge/.*", size_t{256} << 20, false);
        server.AddFlood("/announced/.*", kAnnouncedBytes, true);
        // Every other address (the hostile names) answers with the song: its content file and
        // its audio.
        routes.Get(".*\\.bin", serve(content));
        routes.Get(".*", serve(mp3));
        server.Start();
    }

    static constexpr size_t kAnnouncedBytes = 90'000'000;

    // Nothing of a failed download may be left in the cache, not even a temporary file: nothing
    // but what the test put there before.
    bool CacheIsEmpty() {
        const fs::path folder = Loader().cache().folder();
        if (!fs::exists(folder))
            return true;
        return std::all_of(fs::directory_iterator(folder), fs::directory_iterator(),
                           [this](const fs::directory_entry& entry) {
                               return put.contains(entry.path().filename().string());
                           });
    }

    const std::vector<uint8_t> sealedContent = Content();  // sealing picks a new nonce each time
    test::LocalHttpServer server;
    std::set<std::string> put;  // the files the test wrote into the cache itself
};

struct KindCase {
    const char* name;
    bool audio;
};

class StreamingAssetLoaderKinds : public StreamingAssetLoaderWebTest,
                                  public ::testing::WithParamInterface<KindCase> {
protected:
    std::string FileName() const { return GetParam().audio ? "song1.mp3" : "song1.bin"; }
    // An audio load reads its song's content file first: here it is in the cache, so that the
    // server's answer is the audio's. Bad audio is signed as it is, to reach its decode.
    StreamingAssetLoader::LoadId Load(const std::string& url, LoadAnswer& answer) {
        if (!GetParam().audio)
            return LoadContent(url, answer);
        const std::string name = url.substr(url.rfind('/') + 1);
        const std::vector<uint8_t> audio =
            name == "bad.mp3"
                ? std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'}
                : Mp3();
        const std::string base = name.substr(0, name.size() - 4);
        EXPECT_TRUE(Loader().cache().Write(
            base + ".bin", key.Seal(Chart(), test::ContentKeyGuard::Song("song1", audio))));
        put.insert(base + ".bin");
        return LoadAudio(url, answer);
    }
    static bool Loaded(const LoadAnswer& answer) { return answer.clip || answer.notes; }
};

TEST_P(StreamingAssetLoaderKinds, MissThenHitTheCache) {
    const std::string path = "/songs/" + FileName();
    const std::string url = server.Url(path);
    LoadAnswer first;
    Load(url, first);
    Wait(first);
    EXPECT_TRUE(Loaded(first));
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cloud " + url));
    EXPECT_EQ(test::ReadBytes(CachePath(FileName())), GetParam().audio ? Mp3() : sealedContent);
    if (GetParam().audio) {
        EXPECT_EQ(server.Hits("/songs/song1.bin"), 0) << "the song content came from the cache";
    }

    log.Clear();
    LoadAnswer second;
    Load(url, second);
    Wait(second);
    EXPECT_TRUE(Loaded(second));
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cache " + FileName()));
    EXPECT_EQ(server.Hits(path), 1);
}

TEST_P(StreamingAssetLoaderKinds, DisabledCacheStillWritesEveryDownload) {
    test::TestBuildGuard testBuild;
    const std::string path = "/songs/" + FileName();
    const std::string url = server.Url(path);
    for (int i = 0; i < 2; ++i) {
        LoadAnswer answer;
        Load(url, answer);
        Wait(answer);
        EXPECT_TRUE(Loaded(answer));
    }
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file with cache is disabled " + url));
    EXPECT_EQ(server.Hits(path), 2);
    EXPECT_TRUE(Cached(FileName()));
}

TEST_P(StreamingAssetLoaderKinds, HttpErrorGivesNullOnceAndIsNeverCached) {
    LoadAnswer answer;
    Load(server.Url("/songs/missing.mp3"), answer);
    Wait(answer);
    EXPECT_FALSE(Loaded(answer));
    EXPECT_FALSE(Cached("missing.mp3"));
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Missing);
    EXPECT_NE(Loader().lastFailure().reason.find("HTTP 404"), std::string::npos);
}

TEST_P(StreamingAssetLoaderKinds, DamagedCachedFileIsFetchedAgainNextTime) {
    ASSERT_TRUE(Loader().cache().Write(FileName(), std::vector<uint8_t>(600, 0x55)));
    const std::string url = server.Url("/songs/" + FileName());
    LoadAnswer damaged;
    Load(url, damaged);
    Wait(damaged);
    EXPECT_FALSE(Loaded(damaged));
    EXPECT_FALSE(Cached(FileName()));
    LoadAnswer again;
    Load(url, again);
    Wait(again);
    EXPECT_TRUE(Loaded(again));
    EXPECT_TRUE(Cached(FileName()));
}

// A server that sends a byte a second holds no song's load for ever: the loader's time limit
// ends it, the network is blamed, and nothing is cached.
TEST_P(StreamingAssetLoaderKinds, ADripIsGivenUpAtTheTimeLimitAndNothingIsCached) {
    StreamingAssetLoader::Limits limits;
    limits.timeout = 1500ms;
    Loader().SetLimits(limits);
    LoadAnswer answer;
    Load(server.Url("/drip/" + FileName()), answer);
    Wait(answer);
    EXPECT_FALSE(Loaded(answer));
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Network);
    EXPECT_NE(Loader().lastFailure().reason.find("longer than the limit of 1.5 s"),
              std::string::npos)
        << Loader().lastFailure().reason;
    EXPECT_EQ(log.CountContaining(FileName() + " could not be loaded: the download took longer"),
              1);
    EXPECT_TRUE(CacheIsEmpty());
}

// A body that never ends stops as soon as it passes the limit of its kind: the server could
// hand over only what the connection holds, and the file is called damaged, not the network.
TEST_P(StreamingAssetLoaderKinds, AHugeBodyStopsAtTheSizeLimitAndNothingIsCached) {
    StreamingAssetLoader::Limits limits;
    limits.audioBytes = limits.contentBytes = uint64_t{1} << 20;
    Loader().SetLimits(limits);
    LoadAnswer answer;
    Load(server.Url("/huge/" + FileName()), answer);
    Wait(answer);
    EXPECT_FALSE(Loaded(answer));
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_NE(Loader().lastFailure().reason.find("larger than the limit of 1048576 bytes"),
              std::string::npos)
        << Loader().lastFailure().reason;
    EXPECT_LT(server.floodedBytes(), uint64_t{64} << 20);
    EXPECT_EQ(log.CountContaining(FileName() + " could not be loaded: "), 1);
    EXPECT_TRUE(CacheIsEmpty());
}

// The song stops loading as soon as the session asks: its transfer goes, it never answers, and
// it leaves no failure and nothing in the cache behind.
TEST_P(StreamingAssetLoaderKinds, ACancelledLoadStopsItsTransferAndNeverAnswers) {
    // Frames go on while the bytes come in, as on a real clock.
    backend.SetHoldsForWorkers(false);
    LoadAnswer answer;
    const StreamingAssetLoader::LoadId load = Load(server.Url("/drip/" + FileName()), answer);
    Frames(3);
    ASSERT_EQ(Loader().pendingLoads(), 1);
    Loader().Cancel(load);
    EXPECT_EQ(Loader().pendingLoads(), 0);
    EXPECT_TRUE(log.Contains("StreamingAssetLoader: the load of " + FileName() + " was abandoned"));
    Frames(1);
    EXPECT_EQ(engine->Service<WebTransfers>().pending(), 0);
    test::RunFramesFor(*engine, 300ms);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::None);
    EXPECT_EQ(log.CountContaining("could not be loaded"), 0);
    EXPECT_TRUE(CacheIsEmpty());
    // Once more, or a load that has answered: nothing happens.
    log.Clear();
    Loader().Cancel(load);
    LoadAnswer done;
    const StreamingAssetLoader::LoadId finished = Load(server.Url("/songs/" + FileName()), done);
    Wait(done);
    EXPECT_TRUE(Loaded(done));
    Loader().Cancel(finished);
    Loader().Cancel(0);
    EXPECT_EQ(log.CountContaining("abandoned"), 0);
    EXPECT_EQ(done.calls, 1);
}

// A file that arrives but does not decode or read is not kept: the next load asks the server
// again.
TEST_P(StreamingAssetLoaderKinds, AFileThatArrivesButIsRefusedIsNotCached) {
    const std::string name = GetParam().audio ? "bad.mp3" : "bad.bin";
    LoadAnswer answer;
    Load(server.Url("/songs/" + name), answer);
    Wait(answer);
    EXPECT_FALSE(Loaded(answer));
    EXPECT_FALSE(Cached(name));
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_EQ(server.Hits("/songs/" + name), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, StreamingAssetLoaderKinds,
                         ::testing::Values(KindCase{"Audio", true}, KindCase{"Content", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two requests for one song share its transfer: cancelling one leaves the other's download
// running; cancelling the last stops it.
TEST_F(StreamingAssetLoaderWebTest, CancellingOneOfTwoRequestsForASongKeepsTheOthersTransfer) {
    // Frames go on while the bytes come in, as on a real clock.
    backend.SetHoldsForWorkers(false);
    LoadAnswer first, second;
    const auto firstLoad = LoadAudio(server.Url("/drip/song1.mp3"), first);
    const auto secondLoad = LoadAudio(server.Url("/drip/song1.mp3"), second);
    Frames(3);
    ASSERT_EQ(Loader().pendingLoads(), 2);
    Loader().Cancel(firstLoad);
    Frames(2);
    EXPECT_EQ(Loader().pendingLoads(), 1);
    EXPECT_EQ(engine->Service<WebTransfers>().pending(), 1) << "the other still waits for it";
    Loader().Cancel(secondLoad);
    EXPECT_EQ(Loader().pendingLoads(), 0);
    Frames(1);
    EXPECT_EQ(engine->Service<WebTransfers>().pending(), 0);
    test::RunFramesFor(*engine, 300ms);
    EXPECT_EQ(first.calls + second.calls, 0);
    EXPECT_TRUE(CacheIsEmpty());
}

TEST_F(StreamingAssetLoaderWebTest, AddressesEndingInOneNameShareACacheFile) {
    LoadAnswer first, second;
    LoadAudio(server.Url("/songs/song1.mp3"), first);
    Wait(first);
    log.Clear();
    LoadAudio(server.Url("/other/song1.mp3"), second);
    Wait(second);
    EXPECT_TRUE(second.clip);
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cache song1.mp3"));
    EXPECT_EQ(server.Hits("/other/song1.mp3"), 0);
}

TEST_F(StreamingAssetLoaderWebTest, CapitalSchemeNeverReachesTheServer) {
    const std::string url = server.Url("/songs/song1.mp3");
    LoadAnswer answer;
    LoadAudio("HTTP" + url.substr(4), answer);
    Wait(answer);
    EXPECT_FALSE(answer.clip);
    EXPECT_EQ(server.Hits("/songs/song1.mp3"), 0);
}

TEST_F(StreamingAssetLoaderWebTest, SlowDownloadReportsProgressOnSeveralFrames) {
    // Frames go on while the bytes come in, as on a real clock.
    backend.SetHoldsForWorkers(false);
    LoadAnswer answer;
    LoadAudio(server.Url("/slow/song1.mp3"), answer);
    Wait(answer);
    EXPECT_TRUE(answer.clip);
    const std::set<long> frames(answer.progressFrames.begin(), answer.progressFrames.end());
    EXPECT_EQ(frames.size(), answer.progressFrames.size()) << "one report a frame";
    EXPECT_GE(frames.size(), 3u);
    EXPECT_TRUE(std::is_sorted(answer.progress.begin(), answer.progress.end()));
    EXPECT_GT(answer.progress.back(), 0.0f);
    EXPECT_LE(answer.progress.back(), 1.0f);
}

// The content tool refuses a 90 MB file; the game does not download one: the server's
// announced length is enough, with the limits the game has by default.
TEST_F(StreamingAssetLoaderWebTest, ContentOverTheToolsLimitIsRefusedBeforeItComes) {
    LoadAnswer answer;
    LoadContent(server.Url("/announced/song1.bin"), answer);
    Wait(answer);
    EXPECT_FALSE(answer.notes);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_NE(Loader().lastFailure().reason.find(std::to_string(ContentLimits::MaxFileBytes)),
              std::string::npos)
        << Loader().lastFailure().reason;
    EXPECT_LT(server.floodedBytes(), uint64_t{32} << 20);
    EXPECT_TRUE(CacheIsEmpty());
}

// Such names load, the song's content file beside its audio too; they are only never used as
// file names.
TEST_F(StreamingAssetLoaderWebTest, HostileNamesWriteNothingOutsideTheCache) {
    const fs::path outside = dataDir.path();
    for (const char* path :
         {"/songs/..%2F.mp3", "/songs/%2e%2e%2F.mp3", "/songs/a%2Fb.mp3", "/songs/%2E%2E.mp3",
          "/songs/..%2F..%2Fprefs.json%00.mp3", "/songs/a%00b.mp3"}) {
        LoadAnswer answer;
        LoadAudio(server.Url(path), answer);
        Wait(answer);
        EXPECT_TRUE(answer.clip) << path;
    }
    const fs::path cache = Loader().cache().folder();
    for (const auto& entry : fs::recursive_directory_iterator(outside)) {
        if (entry.path() == cache)
            continue;
        // Inside the cache, and directly: no name climbs out of it or into a folder of its own.
        if (entry.path().parent_path() != cache || !entry.is_regular_file())
            ADD_FAILURE() << "written: " << entry.path();
    }
}

TEST_F(StreamingAssetLoaderWebTest, FailedCacheWriteStillAnswers) {
    test::WriteBytes(Loader().cache().folder(), {1});  // a file where the folder should be
    LoadAnswer answer;
    LoadAudio(server.Url("/songs/song1.mp3"), answer);
    Wait(answer);
    EXPECT_TRUE(answer.clip);
    EXPECT_GE(log.Count(Log::Level::Warning), 1);
}

TEST_F(StreamingAssetLoaderWebTest, TextsAreReadAndNeverCached) {
    LoadAnswer found, missing;
    LoadText(server.Url("/notes.txt"), found);
    LoadText(server.Url("/songs/missing.mp3"), missing);
    Wait(found);
    Wait(missing);
    EXPECT_EQ(found.text, "la la la");
    EXPECT_FALSE(missing.text);
    EXPECT_FALSE(Cached("notes.txt"));
}

// A song from the server costs one download of each file: the content file the audio load read
// for its check is the one the content load reads, from the cache.
TEST_F(StreamingAssetLoaderWebTest, ASongsContentFileIsDownloadedOnceForItsAudioAndItsChart) {
    LoadAnswer audio, content;
    LoadAudio(server.Url("/songs/song1.mp3"), audio);
    Wait(audio);
    ASSERT_TRUE(audio.clip);
    LoadContent(server.Url("/songs/song1.bin"), content);
    Wait(content);
    EXPECT_TRUE(content.notes);
    EXPECT_EQ(server.Hits("/songs/song1.bin"), 1);
    EXPECT_EQ(server.Hits("/songs/song1.mp3"), 1);
}

// Another song's chart in the cache under this one's name (copied there, or a server's mistake)
// is refused and removed: the next load fetches the song's own from the server.
TEST_F(StreamingAssetLoaderWebTest, AnotherSongsChartInTheCacheIsRemovedAndFetchedAgain) {
    ASSERT_TRUE(Loader().cache().Write("song1.bin", key.Seal(Chart(), Bound("song2"))));
    LoadAnswer refused, again;
    LoadAudio(server.Url("/songs/song1.mp3"), refused);
    Wait(refused);
    EXPECT_FALSE(refused.clip);
    EXPECT_FALSE(Cached("song1.bin"));
    LoadAudio(server.Url("/songs/song1.mp3"), again);
    Wait(again);
    EXPECT_TRUE(again.clip);
    EXPECT_EQ(server.Hits("/songs/song1.bin"), 1);
}

// Each kind of file has a limit of its own: audio is held to the audio's, however small the
// content's; a text to the texts'.
TEST_F(StreamingAssetLoaderWebTest, EachKindIsHeldToItsOwnSizeLimit) {
    StreamingAssetLoader::Limits limits;
    limits.contentBytes = sealedContent.size();
    ASSERT_GT(Mp3().size(), limits.contentBytes);
    limits.textBytes = 4;
    Loader().SetLimits(limits);
    LoadAnswer audio, content, text;
    LoadAudio(server.Url("/songs/song1.mp3"), audio);
    Wait(audio);
    EXPECT_TRUE(audio.clip) << Loader().lastFailure().reason;
    LoadContent(server.Url("/songs/song1.bin"), content);
    Wait(content);
    EXPECT_TRUE(content.notes) << Loader().lastFailure().reason;
    LoadText(server.Url("/notes.txt"), text);
    Wait(text);
    EXPECT_FALSE(text.text);
}

TEST_F(StreamingAssetLoaderWebTest, CheckInternetAsksWithHead) {
    LoadAnswer up, down;
    Loader().SetConnectivityUrl(server.Url("/notes.txt"));
    Ping(up);
    Wait(up);
    Loader().SetConnectivityUrl(server.Url("/songs/missing.mp3"));
    Ping(down);
    Wait(down);
    EXPECT_TRUE(up.status);
    EXPECT_FALSE(down.status);
    EXPECT_EQ(server.Requests("HEAD"), 2);
    EXPECT_EQ(server.Requests("GET"), 0);
}

#else

TEST(StreamingAssetLoaderWeb, NeedsTheLocalHttpServer) {
    GTEST_SKIP() << "test_content is not linked with cpp-httplib (PkgConfig::HTTPLIB): the "
                    "loader's tests against a local HTTP server did not run";
}

#endif  // VT_TEST_HTTP_SERVER

}  // namespace
}  // namespace vt
