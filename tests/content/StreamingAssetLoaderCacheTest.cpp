/*
 * Drives AssetCache and StreamingAssetLoader with local files and with addresses that either
 * refuse the connection or stay silent. The first tests use the cache alone: the file name an
 * address gives, whole or failed writes, and the clearing of leftovers. The others go through the
 * fixture, where a Load call returns at once and fills its LoadAnswer later, so Wait must come
 * before the answer is read. GetPath and its log line show which source was chosen, and
 * lastFailure tells why a load gave nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "content/AssetCache.h"
#include "content/NoteGeneration.h"
#include "content/StreamingAssetLoaderFixture.h"
#include "platform/net/SilentServer.h"

// The loader without a web server: the cache's file names and writes, the packaged assets, the
// cache lookup, damaged cached files, failed connections and the connectivity test.

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::LoadAnswer;
using test::StreamingAssetLoaderFixture;

// An empty name means that the address gives no file name the cache could use.
struct NameCase {
    const char* url;
    std::optional<std::string> name;
};

class CacheFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CacheFileNames, AreTheLastSegmentOrNothing) {
    EXPECT_EQ(AssetCache::FileNameOf(GetParam().url), GetParam().name) << GetParam().url;
}

// Query and fragment are cut off before the last segment is taken, so the slash in token=x/y does
// no harm and "?q=/song1.mp3" gives no name. Escapes are decoded before the name is checked:
// %2e%2e is refused like "..", and %2F and %5c because they would become separators, just as
// decoded control characters are. A percent sign without two hex digits after it stays as written.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CacheFileNames,
    ::testing::Values(NameCase{"https://songs.example/songs/song1.mp3", "song1.mp3"},
                      NameCase{"https://songs.example/a/song1.mp3?token=x/y#part", "song1.mp3"},
                      NameCase{"https://songs.example/my%20song.mp3", "my song.mp3"},
                      NameCase{"https://songs.example/100%.mp3", "100%.mp3"},
                      NameCase{"https://songs.example/a%zz%4", "a%zz%4"},
                      NameCase{"https://songs.example", std::nullopt},
                      NameCase{"https://songs.example/", std::nullopt},
                      NameCase{"https://songs.example/songs/", std::nullopt},
                      NameCase{"https://songs.example?q=/song1.mp3", std::nullopt},
                      NameCase{"https://songs.example#/song1.mp3", std::nullopt},
                      NameCase{"https://songs.example/songs/..", std::nullopt},
                      NameCase{"https://songs.example/songs/.", std::nullopt},
                      NameCase{"https://songs.example/songs/%2e%2e", std::nullopt},
                      NameCase{"https://songs.example/songs/%2E", std::nullopt},
                      NameCase{"https://songs.example/songs/a%2Fb", std::nullopt},
                      NameCase{"https://songs.example/songs/a%5cb", std::nullopt},
                      NameCase{"https://songs.example/songs/a%00b", std::nullopt},
                      NameCase{"https://songs.example/songs/a%0Ab", std::nullopt},
                      NameCase{"https://songs.example/songs/a%7Fb", std::nullopt}));

TEST(CacheFileNames, TooLongForAFileSystemIsNothing) {
    // 255 bytes is the usual limit for one file name on Linux file systems. A longer name is
    // refused here, before a download could fail at writing its file.
    EXPECT_TRUE(AssetCache::FileNameOf("https://x.example/" + std::string(255, 'a')));
    EXPECT_FALSE(AssetCache::FileNameOf("https://x.example/" + std::string(256, 'a')));
}

TEST(AssetCacheWrite, ReplacesTheFileAndLeavesNothingElse) {
    test::TempDir dir;
    const AssetCache cache(dir.File("cache"));
    // The second content is shorter on purpose: writing over the old file without cutting it would
    // leave 4, 5, 3.
    const std::vector<uint8_t> first{1, 2, 3}, second{4, 5};
    ASSERT_TRUE(cache.Write("song1.mp3", first));
    ASSERT_TRUE(cache.Write("song1.mp3", second));
    EXPECT_TRUE(cache.Has("song1.mp3"));
    EXPECT_EQ(test::ReadBytes(cache.PathOf("song1.mp3")), second);
    int files = 0;
    // Every entry is visited, so a temporary file left behind under another name would be found as
    // well.
    for (const auto& entry : fs::directory_iterator(cache.folder())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "song1.mp3");
    }
    EXPECT_EQ(files, 1);
}

TEST(AssetCacheWrite, FailureIsLoggedAndLeavesNoPartialFile) {
    test::TempDir dir;
    LogCapture log;
    // The cache folder cannot be made where a file stands, and a folder is no cached file.
    test::WriteBytes(dir.File("cache"), {1});
    EXPECT_FALSE(AssetCache(dir.File("cache")).Write("song1.mp3", std::vector<uint8_t>{1, 2}));
    // Here the cache folder itself is fine, but a folder stands where the file should go. The loop
    // at the end looks for anything the failed write left beside it.
    fs::create_directories(dir.path() / "folder" / "song1.mp3");
    const AssetCache cache(dir.File("folder"));
    EXPECT_FALSE(cache.Has("song1.mp3"));
    EXPECT_FALSE(cache.Write("song1.mp3", std::vector<uint8_t>{1, 2}));
    // One warning for each of the two failed writes; Has gives its answer without one.
    EXPECT_EQ(log.Count(Log::Level::Warning), 2);
    for (const auto& entry : fs::directory_iterator(cache.folder()))
        EXPECT_EQ(entry.path().filename(), "song1.mp3");
}

// What a download killed in the middle leaves (a temporary file of the cache's own naming) goes;
// files named otherwise, folders, and anything outside the cache folder stay.
TEST(AssetCacheLeftovers, OnlyUnfinishedDownloadsInTheCacheFolderAreRemoved) {
    test::TempDir dir;
    LogCapture log;
    const AssetCache cache(dir.File("cache"));
    const std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(cache.Write("song1.mp3", bytes));
    const std::vector<std::string> leftovers{".download-a1B2c3", ".download-Zz9yX8"};
    for (const std::string& name : leftovers)
        test::WriteBytes(cache.PathOf(name), bytes);
    // Near misses that must stay: the prefix in the middle of a name, the prefix without its dot,
    // a matching file in a subfolder, and one beside the cache folder.
    const std::vector<fs::path> kept{cache.PathOf("song1.download-x"), cache.PathOf("download-y"),
                                     cache.PathOf("sub/.download-q"), dir.File(".download-r")};
    fs::create_directories(cache.PathOf("sub"));
    fs::create_directories(cache.PathOf(".download-folder"));
    for (const fs::path& path : kept)
        test::WriteBytes(path, bytes);

    cache.RemoveLeftovers();
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(cache.PathOf(name))) << name;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(cache.PathOf(".download-folder")));
    EXPECT_EQ(test::ReadBytes(cache.PathOf("song1.mp3")), bytes);
    // The capture began before the cache was first written, so this also shows that a successful
    // write logs nothing.
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{
                  "StreamingAssetLoader removed 2 unfinished downloads from the cache"});

    log.Clear();
    cache.RemoveLeftovers();
    // A cache folder that does not exist yet is normal before the first download, so it counts as
    // nothing to remove and not as a failure.
    AssetCache(dir.File("no cache yet")).RemoveLeftovers();
    EXPECT_TRUE(log.Lines().empty());  // nothing to remove, nothing to say
}

class StreamingAssetLoaderLocalTest : public StreamingAssetLoaderFixture {};

TEST_F(StreamingAssetLoaderLocalTest, TheLoaderClearsUnfinishedDownloadsWhenItStarts) {
    // The leftover has to be in place before Loader() is called, because the cleaning is done when
    // the loader starts.
    const std::string folder = dataDir.File(std::string(StreamingAssetLoader::CacheFolderName));
    fs::create_directories(folder);
    test::WriteBytes(folder + "/.download-k1ll3d", {1, 2});
    Loader();
    EXPECT_FALSE(fs::exists(folder + "/.download-k1ll3d"));
    EXPECT_TRUE(log.Contains("StreamingAssetLoader removed 1 unfinished download from the cache"));
}

TEST_F(StreamingAssetLoaderLocalTest, PlainNameComesFromThePackagedFolder) {
    EXPECT_EQ(Loader().GetPath("Audios", "song1.mp3"), assets.str() + "/Audios/song1.mp3");
    EXPECT_TRUE(
        log.Contains("StreamingAssetLoader load file from streaming assets path song1.mp3"));
    LoadAnswer audio, content;
    LoadAudio("song1.mp3", audio);
    LoadContent("song1.bin", content);
    Wait(audio);
    Wait(content);
    ASSERT_TRUE(audio.clip);
    EXPECT_EQ(audio.clip->name(), "song1.mp3");
    ASSERT_TRUE(content.notes);
    EXPECT_EQ(content.notes->size(), 3u);
    // Packaged files are read where they are: loading them must not even create the cache folder.
    EXPECT_FALSE(fs::exists(Loader().cache().folder()));
}

// A file: address is read only when the game made the file itself, as a song of the player's
// own in their folder; it is then taken unchanged, without a line. Any other is not read.
TEST_F(StreamingAssetLoaderLocalTest, OnlyTheGamesOwnFileAddressesAreReadAndThoseUnchanged) {
    const std::string url = "file://" + assets.File("Audios/song1.bin");
    // A refused address gives an empty path, and a load of it still answers, with no notes and a
    // Damaged failure.
    EXPECT_EQ(Loader().GetPath("Audios", url), "");
    EXPECT_EQ(log.CountContaining("does not read " + url + ": a file: address is read only"), 1);
    LoadAnswer content;
    LoadContent(url, content);
    Wait(content);
    EXPECT_FALSE(content.notes);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);

    log.Clear();
    // The same address is asked for again, now with its folder named as the one for own songs and
    // with IsOwnSong vouching for it. The changed answer therefore comes from these settings and
    // not from the file.
    Loader().SetOwnSongs(assets.File("Audios"), {});
    Loader().IsOwnSong = [&url](const std::string& asked) { return asked == url; };
    EXPECT_EQ(Loader().GetPath("Audios", url), url);
    EXPECT_TRUE(log.Lines().empty());
    // The lambda holds a reference to the local url, while the loader belongs to the fixture and
    // outlives this body. The hook is cleared before that reference dangles.
    Loader().IsOwnSong = {};
}

TEST_F(StreamingAssetLoaderLocalTest, CapitalSchemeIsLookedUpInThePackagedAssets) {
    const std::string url = test::SilentServer::RefusedUrl("/songs/song1.mp3");
    // Only the first four letters change. The scheme is compared as written, so the whole address
    // is taken for a packaged file name, and as there is no such file the load gives no clip.
    const std::string capital = "HTTP" + url.substr(4);
    EXPECT_EQ(Loader().GetPath("Audios", capital), assets.str() + "/Audios/" + capital);
    EXPECT_TRUE(
        log.Contains("StreamingAssetLoader load file from streaming assets path " + capital));
    LoadAnswer audio;
    LoadAudio(capital, audio);
    Wait(audio);
    EXPECT_FALSE(audio.clip);
}

// A chart whose tab number t holds t + 2 notes, one a beat, each on its tab's note t.
std::vector<uint8_t> TabbedChart() {
    test::MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).NoteOn(0, 0, 60).End();
    // The notes under test go into a second track that carries the chart's name; the first holds
    // just the tempo and a single note.
    test::MidiBytes& chart =
        midi.Track().Name(0, std::string(ContentNoteGenerator::ChartTrackName));
    // The tabs get 2, 3, 4, 5 and 6 notes, so the count alone tells which one was read. The pitch,
    // the tab's lowest note plus its number, is a second check: it must come back as the string
    // index of that number. Each note follows the one before by 480 ticks, one beat at this
    // division.
    for (int tab = 0; tab < 5; ++tab) {
        for (int n = 0; n < tab + 2; ++n)
            chart.NoteOn(480, 15, ContentNoteGenerator::lowestNotes[tab] + tab);
    }
    chart.End();
    return midi.Bytes();
}

// Each difficulty is read as the tab of its number, and a number past the last tab is refused.
TEST_F(StreamingAssetLoaderLocalTest, EachDifficultyReadsTheTabOfItsNumber) {
    // The chart is sealed with the fixture's key because the loader expects song content in that
    // form; plain MIDI bytes would not test the tabs.
    test::WriteBytes(assets.File("Audios/tabs.bin"), key.Seal(TabbedChart()));
    for (int tab = 0; tab < 5; ++tab) {
        LoadAnswer content;
        LoadContent("tabs.bin", content, static_cast<Difficulty>(tab));
        Wait(content);
        ASSERT_TRUE(content.notes) << "difficulty " << tab;
        ASSERT_EQ(content.notes->size(), static_cast<size_t>(tab + 2)) << "difficulty " << tab;
        EXPECT_EQ(content.notes->front().stringIndex, tab);
    }
    LoadAnswer none;
    // NUM_TYPE is one past the last difficulty, 5 here. The refusal must still call back exactly
    // once, or a caller waiting for the notes would hang.
    LoadContent("tabs.bin", none, Difficulty::NUM_TYPE);
    Wait(none);
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.notes);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_EQ(Loader().lastFailure().reason, "unknown note tab 5");
}

TEST_F(StreamingAssetLoaderLocalTest, CachedFileIsUsedWithoutAskingTheServer) {
    // This address refuses connections, so a clip can only have come from the cached file.
    const std::string url = test::SilentServer::RefusedUrl("/songs/song1.mp3");
    ASSERT_TRUE(Loader().cache().Write("song1.mp3", Mp3()));
    ASSERT_TRUE(Loader().cache().Write("song1.bin", Content()));
    EXPECT_EQ(Loader().GetPath("Audios", url), "file:///" + CachePath("song1.mp3"));
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cache song1.mp3"));
    LoadAnswer audio;
    LoadAudio(url, audio);
    Wait(audio);
    EXPECT_TRUE(audio.clip);
}

struct DamagedCase {
    const char* name;
    bool audio;
};

class DamagedCacheFiles : public StreamingAssetLoaderFixture,
                          public ::testing::WithParamInterface<DamagedCase> {};

// Otherwise the song could never load again: nothing else ever removes a cached file.
TEST_P(DamagedCacheFiles, AreRemovedAndTheLoadFails) {
    const std::string name = GetParam().name;
    // One byte repeated 600 times is neither audio nor sealed content. The file is found and read,
    // and the load fails only when its content is decoded.
    ASSERT_TRUE(Loader().cache().Write(name, std::vector<uint8_t>(600, 0x55)));
    LoadAnswer answer;
    const std::string url = test::SilentServer::RefusedUrl("/songs/" + name);
    if (GetParam().audio) {
        // The song's content is put there whole, so that the audio is the only damaged file in
        // this case.
        ASSERT_TRUE(Loader().cache().Write("song1.bin", Content()));
        LoadAudio(url, answer);
    } else {
        LoadContent(url, answer);
    }
    Wait(answer);
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cache " + name));
    EXPECT_FALSE(answer.clip);
    EXPECT_FALSE(answer.notes);
    EXPECT_FALSE(Cached(name));
    // Damaged, not a network failure: the player is not told to check the connection.
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_EQ(log.CountContaining("could not be loaded"), 1);
    log.Clear();
    // With the damaged file gone, the same address leads to the cloud again, so the next load can
    // fetch a fresh copy.
    EXPECT_EQ(Loader().GetPath("Audios", url), url);
    EXPECT_TRUE(log.Contains("StreamingAssetLoader load file from cloud " + url));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCacheFiles,
                         ::testing::Values(DamagedCase{"song1.mp3", true},
                                           DamagedCase{"song1.bin", false}));

TEST_F(StreamingAssetLoaderLocalTest, RefusedConnectionGivesNullOnceAndCachesNothing) {
    // The audio's song content is at hand; only the audio is asked for.
    ASSERT_TRUE(Loader().cache().Write("song1.bin", Content()));
    // Three loads are started before the first Wait, so each has to finish with its own answer
    // while the others are under way.
    LoadAnswer audio, content, text;
    LoadAudio(test::SilentServer::RefusedUrl("/songs/song1.mp3"), audio);
    LoadContent(test::SilentServer::RefusedUrl("/songs/song2.bin"), content);
    LoadText(test::SilentServer::RefusedUrl("/notes.txt"), text);
    Wait(audio);
    Wait(content);
    Wait(text);
    EXPECT_FALSE(audio.clip);
    EXPECT_FALSE(content.notes);
    EXPECT_FALSE(text.text);
    // A failed download must not leave a file under the final name: the next lookup would take it
    // for a cached song.
    EXPECT_FALSE(Cached("song1.mp3"));
    EXPECT_FALSE(Cached("song2.bin"));
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Network);
    // Each failed song file once, with the network's own words.
    EXPECT_EQ(log.CountContaining("song1.mp3 could not be loaded: "), 1);
    EXPECT_EQ(log.CountContaining("song2.bin could not be loaded: "), 1);
}

TEST_F(StreamingAssetLoaderLocalTest, PackagedFileThatIsMissingGivesNull) {
    // The content beside it exists, so the missing audio is the only reason for the failure. That
    // is told apart from a damaged file and from a network failure.
    test::WriteBytes(assets.File("Audios/nothing.bin"), Content());
    LoadAnswer audio;
    LoadAudio("nothing.mp3", audio);
    Wait(audio);
    EXPECT_FALSE(audio.clip);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Missing);
    EXPECT_EQ(log.CountContaining("nothing.mp3 could not be loaded: "), 1);
}

TEST_F(StreamingAssetLoaderLocalTest, PendingLoadsOfAGoneLoaderNeverCallBack) {
    // Frames go on while the silent server keeps the transfer open.
    backend.SetHoldsForWorkers(false);
    test::SilentServer silent;
    LoadAnswer audio;
    LoadAudio(silent.Url("/songs/song1.mp3"), audio);
    // Two frames let the request get under way, so that the loader is destroyed with a load
    // pending and not before it began.
    Frames(2);
    Loader().gameObject().Destroy();
    // Frames go on for a while after the loader is gone, to give a late callback its chance. It
    // would write into the answer, which belongs to the caller and not to the loader.
    test::RunFramesFor(*engine, std::chrono::milliseconds(100));
    EXPECT_EQ(audio.calls, 0);
}

TEST_F(StreamingAssetLoaderLocalTest, CheckInternetGivesUpOnASilentServer) {
    test::SilentServer silent;
    // The server keeps the connection open without answering, so the false has to come from the
    // check's own time limit and not from a refused connection.
    Loader().SetConnectivityUrl(silent.Url("/"));
    LoadAnswer ping;
    Ping(ping);
    Wait(ping);
    EXPECT_FALSE(ping.status);
}

TEST_F(StreamingAssetLoaderLocalTest, CheckInternetWithoutAnAddressIsFalse) {
    // No connectivity address is set here. The answer still comes through the callback, so a
    // caller needs no separate path for this case.
    LoadAnswer ping;
    Ping(ping);
    Wait(ping);
    EXPECT_FALSE(ping.status);
}

}  // namespace
}  // namespace vt
