#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoplayControls.h"
#include "app/HeadlessRun.h"
#include "content/ContentNoteGenerator.h"
#include "content/PlayerSettings.h"
#include "platform/engine/KeyValueStore.h"
#include "support/TempDir.h"
#include "tools/ChartMaker.h"
#include "tools/SongFiles.h"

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
    EXPECT_EQ(report["sync"]["underruns"], 0);
    // The timeline: every note, in order, shown at the rider as far from the first as the note
    // is from the first note in the song, to within a frame and a step, on the virtual clock.
    const nlohmann::json& timeline = report["timeline"];
    ASSERT_EQ(timeline.size(), report["notes"].get<size_t>());
    const double firstNote = timeline[0]["note"].get<double>();
    const double firstShown = timeline[0]["shown"].get<double>();
    for (size_t i = 1; i < timeline.size(); ++i) {
        EXPECT_GE(timeline[i]["note"].get<double>(), timeline[i - 1]["note"].get<double>());
        EXPECT_NEAR(timeline[i]["shown"].get<double>() - firstShown,
                    timeline[i]["note"].get<double>() - firstNote, 1.0 / 60 + 1.0 / 120)
            << "note " << i;
    }
    // Headless frames come every 1/60 s of the virtual clock.
    EXPECT_GT(report["frames"]["count"].get<int>(), 60 * 60);
    EXPECT_EQ(report["frames"]["long"], 0);
    EXPECT_NEAR(report["frames"]["mean"].get<double>(), 1000.0 / 60, 1e-6);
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

// The rider's drags are planned through the same rule as a player's: a share of the road on the
// screen. On a screen twice as large they are twice as long and land on the same places.
TEST_F(AutoplayRunTest, APerfectRunPassesTheSameWayOnASmallAndALargeScreen) {
    test::TempDir otherData;
    const std::string assets = test::AssetsDir().string();
    const nlohmann::json small =
        test::PlayHeadless("perfect", "fur-elise", 5, assets, data, {"--window-size", "540x960"});
    const nlohmann::json large = test::PlayHeadless("perfect", "fur-elise", 5, assets, otherData,
                                                    {"--window-size", "1080x1920"});
    ASSERT_TRUE(small.is_object());
    ASSERT_TRUE(large.is_object());
    for (const nlohmann::json* report : {&small, &large}) {
        EXPECT_EQ((*report)["result"], "win");
        EXPECT_EQ((*report)["collisions"], 0);
        EXPECT_GT((*report)["perfectShare"].get<double>(), 0.8);
        EXPECT_LT((*report)["steerMiss"].get<double>(), 1e-3) << "every drag lands as planned";
    }
    EXPECT_EQ(small["perfects"], large["perfects"]);
    EXPECT_EQ(small["score"], large["score"]);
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

struct TabRun {
    const char* song;
    NoteTab tab;
};

void PrintTo(const TabRun& run, std::ostream* out) {
    *out << run.song << " at " << ContentNoteGenerator::TabName(run.tab);
}

std::string TabRunName(const testing::TestParamInfo<TabRun>& info) {
    std::string name = info.param.song;
    std::replace(name.begin(), name.end(), '-', '_');
    return name + "_" + ContentNoteGenerator::TabName(info.param.tab);
}

// A packaged song played at one tab of its chart by the perfect autoplay: a win with three
// stars, no collision, and every note of the tab met.
void ExpectAPerfectWin(const TabRun& run) {
    SCOPED_TRACE(testing::PrintToString(run));
    const std::string tabName = ContentNoteGenerator::TabName(run.tab);
    // The tool charts a song the same way every time: the source charted here has the notes the
    // build packaged.
    std::string error;
    const auto charted = ChartMaker::ChartMidi(test::PackagedSong(run.song), error);
    ASSERT_TRUE(charted) << error;
    const size_t notes = test::ChartNotes(*charted, run.tab).size();
    test::TempDir data;
    const nlohmann::json report = test::PlayHeadless(
        "perfect", run.song, 1, test::AssetsDir().string(), data, {"--tab", tabName});
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["tab"], tabName);
    EXPECT_EQ(report["notes"], notes);
    EXPECT_EQ(report["beats"], notes);
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["stars"], 3);
    EXPECT_EQ(report["collisions"], 0);
    EXPECT_GT(report["perfectShare"].get<double>(), 0.8);
}

class TabRunTest : public AutoplayRunTest, public testing::WithParamInterface<TabRun> {};

// Every tab of every song can be won with three stars and no collision; the suite plays each
// tab once, the densest on the songs the rider finds hardest.
TEST_P(TabRunTest, APerfectRunWinsWithThreeStarsAndNoCollision) {
    ExpectAPerfectWin(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Chosen, TabRunTest,
                         testing::Values(TabRun{"the-entertainer", NoteTab::SupperEasy},
                                         TabRun{"fur-elise", NoteTab::Easy},
                                         TabRun{"mozart-k545-mvt1", NoteTab::Medium},
                                         TabRun{"peacherine-rag", NoteTab::Hard},
                                         TabRun{"pineapple-rag", NoteTab::Expert},
                                         TabRun{"maple-leaf-rag", NoteTab::Expert}),
                         TabRunName);

#if defined(VROMTUNE_SANITIZE_BUILD)
constexpr bool kSanitizeBuild = true;
#else
constexpr bool kSanitizeBuild = false;
#endif

// The sanitizer build plays whole songs some ten times slower: it plays the shortest two.
bool PlayedInThisBuild(const std::string& song) {
    return !kSanitizeBuild || song == "peacherine-rag" || song == "fur-elise";
}

class SongRunTest : public AutoplayRunTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        AutoplayRunTest::SetUp();
        if (!PlayedInThisBuild(GetParam()))
            GTEST_SKIP() << "the sanitizer build leaves " << GetParam() << " to the release build";
    }
};

// Every tab of every song has a line that passes every vehicle perfectly, and the perfect
// autoplay rides it: each vehicle passed perfectly, and every tab worth more than the sparser one
// before it (a combo's points grow with its length, so only an unbroken one makes that so).
TEST_P(SongRunTest, ThePerfectAutoplayPassesEveryVehicleOfEveryTabAndDenserTabsScoreMore) {
    int before = 0;
    for (NoteTab tab :
         {NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium, NoteTab::Hard, NoteTab::Expert}) {
        const std::string tabName = ContentNoteGenerator::TabName(tab);
        SCOPED_TRACE(tabName);
        test::TempDir runData;
        const nlohmann::json report = test::PlayHeadless(
            "perfect", GetParam(), 1, test::AssetsDir().string(), runData, {"--tab", tabName});
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["result"], "win");
        EXPECT_EQ(report["collisions"], 0);
        EXPECT_EQ(report["perfects"], report["vehicleBeats"]);
        EXPECT_GT(report["score"].get<int>(), before);
        before = report["score"].get<int>();
    }
}

// Keys and the stick, held to what a person can do (a reaction time, eight presses a second, a
// held key never let go as soon as a tap), win Easy of every song with three stars and no
// collision, nearly every vehicle passed perfectly.
TEST_P(SongRunTest, KeysAndTheStickWinEasyPassingNineVehiclesInTenPerfectly) {
    for (const char* mode : {"keys", "pad"}) {
        SCOPED_TRACE(mode);
        test::TempDir runData;
        const nlohmann::json report =
            test::PlayHeadless(mode, GetParam(), 1, test::AssetsDir().string(), runData);
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["result"], "win");
        EXPECT_EQ(report["stars"], 3);
        EXPECT_EQ(report["collisions"], 0);
        EXPECT_EQ(report["beats"], report["notes"]);
        EXPECT_GE(report["perfectShare"].get<double>(), 0.9);
        EXPECT_LE(report["controls"]["mostPressesInASecond"].get<int>(),
                  AutoplayControls::kMostPressesASecond);
        EXPECT_GT(report["controls"]["presses"].get<int>(), report["vehicleBeats"].get<int>() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, SongRunTest, testing::ValuesIn(test::PackagedSongNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The whole table, every song at every tab (about 15 s in a release build), when the
// environment asks for it: VROMTUNE_EVERY_TAB=1.
TEST_F(AutoplayRunTest, EveryTabOfEverySongWhenAsked) {
    if (std::getenv("VROMTUNE_EVERY_TAB") == nullptr)
        GTEST_SKIP() << "set VROMTUNE_EVERY_TAB=1 to play every tab of every song";
    for (const std::string& song : test::PackagedSongNames()) {
        for (NoteTab tab :
             {NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium, NoteTab::Hard, NoteTab::Expert})
            ExpectAPerfectWin({song.c_str(), tab});
    }
}

}  // namespace
}  // namespace vt
