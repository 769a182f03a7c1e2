#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "content/PlayerSettings.h"
#include "platform/engine/KeyValueStore.h"
#include "support/TempDir.h"

namespace vt {
namespace {

// A whole game of a packaged song, its played audio recorded; lines, when given, receives the
// run's log.
nlohmann::json PlaySong(const std::string& mode, const std::string& song, test::TempDir& data,
                        std::vector<std::string>* lines = nullptr) {
    return test::PlayHeadless(mode, song, 7, test::AssetsDir().string(), data,
                              {"--record-audio", data.File("played.wav")}, lines);
}

// The loudest sample of a 16-bit WAV file the game recorded; -1 when there is none.
int LoudestSample(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        if (std::string_view(bytes.data() + at, 4) == "data") {
            int loudest = 0;
            for (size_t i = at + 8; i + 2 <= std::min<size_t>(bytes.size(), at + 8 + length);
                 i += 2) {
                int16_t sample = 0;
                std::memcpy(&sample, bytes.data() + i, 2);
                loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
            }
            return loudest;
        }
        at += 8 + length + (length & 1);
    }
    return -1;
}

class AutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::AssetsDir() / "Audios/the-entertainer.bin")) {
            GTEST_SKIP() << "the packaged songs are not built";
        }
    }
    test::TempDir data;
};

TEST_F(AutoplayRunTest, APerfectRunWinsWithThreeStarsAndNoCollision) {
    const nlohmann::json report = PlaySong("perfect", "the-entertainer", data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["stars"], 3);
    EXPECT_EQ(report["collisions"], 0);
    EXPECT_EQ(report["beats"], report["notes"]);
    EXPECT_GT(report["perfectShare"].get<double>(), 0.8);
    EXPECT_LT(report["sync"]["beatErrorMs"]["max"].get<double>(), 1000.0 / 60 + 1000.0 / 120 + 0.5);
    EXPECT_LT(report["sync"]["audioErrorMs"]["max"].get<double>(), 1000.0 / 44100 + 1e-3);
    EXPECT_EQ(report["sync"]["audioOffsetMs"], 0);
    EXPECT_NEAR(report["sync"]["audioLeadMs"]["mean"].get<double>(), 50, 1000.0 / 44100);
    EXPECT_EQ(report["percent"], 100);
    // The music with every chime, star and count of the run on top never reaches full scale.
    const int loudest = LoudestSample(data.File("played.wav"));
    EXPECT_GT(loudest, 32767 / 4);
    EXPECT_LT(loudest, 32767);
}

// A player's calibrated offset moves the song against the obstacles by just that much: the
// obstacles still reach the rider on their notes, and what is heard leads them by 50 + 80 ms.
TEST_F(AutoplayRunTest, AnAudioOffsetMovesTheSongAgainstTheObstaclesByThatMuch) {
    {
        KeyValueStore store(data.File("prefs.json"));
        store.SetInt(PlayerSettings::OffsetKey("default"), 80);
    }
    const nlohmann::json report = PlaySong("perfect", "the-entertainer", data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["sync"]["audioOffsetMs"], 80);
    EXPECT_LT(report["sync"]["beatErrorMs"]["max"].get<double>(), 1000.0 / 60 + 1000.0 / 120 + 0.5);
    EXPECT_NEAR(report["sync"]["audioLeadMs"]["mean"].get<double>(), 130, 1000.0 / 44100);
    EXPECT_NEAR(report["sync"]["audioLeadMs"]["max"].get<double>(), 130, 1000.0 / 44100);
    EXPECT_LT(report["sync"]["audioErrorMs"]["max"].get<double>(), 1000.0 / 44100 + 1e-3);
}

// A song id the catalogue lacks is a command line that cannot work: exit 2, with the ids there
// are.
TEST_F(AutoplayRunTest, AnUnknownSongListsTheSongsAndExitsWithTwo) {
    const std::string assets = test::AssetsDir().string();
    const char* argv[] = {"vromtune", "--headless", "--autoplay", "perfect", "--song", "no-such"};
    std::string error;
    auto line = CommandLine::Parse(6, argv, error);
    ASSERT_TRUE(line) << error;
    HeadlessBackend backend;
    LogCapture log;
    EXPECT_EQ(Game::Run(backend, *line, {assets, data.str()}, &backend), 2);
    bool listed = false;
    for (const std::string& text : log.Texts())
        listed |= text.find("no song with the id no-such; the songs are the-entertainer, ") !=
                  std::string::npos;
    EXPECT_TRUE(listed);
}

// The report without what real time measured.
nlohmann::json WithoutWallTimes(nlohmann::json report) {
    if (report.is_object() && report.contains("states")) {
        for (auto& change : report["states"])
            change.erase("wall");
    }
    return report;
}

// The headless clock waits for the song's file and its decoding: a run's game time and
// everything measured on it are the same however fast or busy the machine was.
TEST_F(AutoplayRunTest, TwoRunsOfOneSeedWriteTheSameReport) {
    test::TempDir otherData;
    const nlohmann::json first =
        test::PlayHeadless("perfect", "fur-elise", 5, test::AssetsDir().string(), data);
    const nlohmann::json second =
        test::PlayHeadless("perfect", "fur-elise", 5, test::AssetsDir().string(), otherData);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["result"], "win");
    EXPECT_EQ(WithoutWallTimes(first), WithoutWallTimes(second)) << first.dump(2) << second.dump(2);
    // The song's load takes a few frames of game time: the file, its decoding, the chart.
    const double loading = test::StateTime(first, "LOADING");
    const double ready = test::StateTime(first, "TAP_TO_PLAY");
    ASSERT_GT(loading, 0);
    EXPECT_GT(ready, loading);
    EXPECT_LT(ready - loading, 0.1);
}

TEST_F(AutoplayRunTest, ACrashRunLoses) {
    const nlohmann::json report = PlaySong("crash", "fur-elise", data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "lose");
    EXPECT_GE(report["collisions"].get<int>(), 3);
    EXPECT_EQ(report["lives"], 0);
    EXPECT_LT(report["percent"].get<int>(), 100);
}

// The remote values kept from an earlier start are read back at the next one: a count of lives
// no run can hold (once 5.4 GB of life icons and then out of memory at every start) and a
// limit at the far end of an int are refused, each in one line, and the run ends as with the
// defaults.
TEST_F(AutoplayRunTest, AKeptRemoteValueOutsideItsRangeIsRefusedAndTheRunEndsNormally) {
    const nlohmann::json tree = {{"Life", {{"Max", 2147483647}}},
                                 {"Ads", {{"MaxFailBetweenFS", -2147483647 - 1}}}};
    std::ofstream(data.File("remote_config.json"))
        << nlohmann::json{{"GameConfig", tree.dump()}}.dump();
    std::vector<std::string> lines;
    const nlohmann::json report = PlaySong("crash", "fur-elise", data, &lines);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "lose");
    EXPECT_EQ(report["lives"], 0);
    EXPECT_GE(report["collisions"].get<int>(), 3);
    EXPECT_LT(report["percent"].get<int>(), 100);
    const auto count = [&lines](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count("GameConfig: Life.Max 2147483647 is outside 1..10; using 3"), 1);
    EXPECT_EQ(count("GameConfig: Ads.MaxFailBetweenFS -2147483648 is outside 0..100; using 1"), 1);
}

}  // namespace
}  // namespace vt
