#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "app/OwnSongs.h"
#include "platform/engine/Utf8Text.h"
#include "support/TempDir.h"
#include "tools/OwnTune.h"

namespace vt {
namespace {

// Looks for the text anywhere within a line, so a check need not know what the log puts around it.
bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(
        lines, [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The game with the packaged songs and a data folder whose songs folder holds the player's own.
class OwnSongsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::AssetsDir() / "settings.json"))
            GTEST_SKIP() << "the packaged assets are not built";
        // Own songs need this sound font to be made, so a machine without it skips the tests
        // instead of failing them.
        if (!std::filesystem::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2"))
            GTEST_SKIP() << "no sound font";
        std::filesystem::create_directories(songs());
    }

    std::filesystem::path songs() const { return data.path() / OwnSongs::FolderName; }

    // PlayHeadless replaces the contents of lines with the new run's log, so a check after a
    // second call sees nothing of the first run.
    nlohmann::json Play(const std::string& id, std::vector<std::string>& lines) {
        return test::PlayHeadless("perfect", id, 3, test::AssetsDir().string(), data, {}, &lines);
    }

    test::TempDir data;
};

TEST_F(OwnSongsRunTest, AFileInTheSongsFolderIsPlayedAndWonAndMadeOnlyOnceUntilItChanges) {
    test::WriteBytes(songs() / "tune.mid", test::OwnTune(20, "Tune of Mine"));
    std::vector<std::string> lines;
    nlohmann::json report = Play("own:tune.mid", lines);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["percent"], 100);
    EXPECT_EQ(report["collisions"], 0);
    EXPECT_GT(report["notes"].get<int>(), 10);
    EXPECT_TRUE(Logged(lines, "tune.mid made into the song \"Tune of Mine\""));
    // The key of the player's own is made once, for the owner alone.
    const auto key = data.path() / OwnSongs::KeyFileName;
    ASSERT_TRUE(std::filesystem::exists(key));
    // The mask keeps the nine read, write and execute bits, and the expected value is 0600: no
    // access for group or others.
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The second start reads the song from the cache.
    report = Play("own:tune.mid", lines);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_TRUE(Logged(lines, "tune.mid read from the cache"));
    // This absence is what proves the cache was used; a win alone would also follow from making
    // the song again.
    EXPECT_FALSE(Logged(lines, "made into"));

    // A changed file is made again.
    test::WriteBytes(songs() / "tune.mid", test::OwnTune(20, "Tune of Mine", 3));
    report = Play("own:tune.mid", lines);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_TRUE(Logged(lines, "tune.mid made into"));
}

TEST_F(OwnSongsRunTest, FilesThatCannotBeSongsAreListedWithTheirReasonBesideAGoodOne) {
    std::vector<std::uint8_t> cut = test::OwnTune(10);
    // A MIDI header chunk takes 14 bytes, so 40 leave it whole and cut the data behind it. The
    // file is still recognised as MIDI and is reported as damaged, unlike the plain text beside
    // it.
    cut.resize(40);
    test::WriteBytes(songs() / "a-text.mid", {'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'});
    test::WriteBytes(songs() / "b-cut.midi", cut);
    // The upper-case extension is accepted too, and the id keeps the file name's spelling.
    test::WriteBytes(songs() / "c-good.MID", test::OwnTune(10));
    test::WriteBytes(songs() / "notes.txt", {'x'});  // not a MIDI file name: not listed
    std::vector<std::string> lines;
    const nlohmann::json report = Play("own:c-good.MID", lines);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_TRUE(Logged(lines, "a-text.mid can't be played: not a MIDI file"));
    EXPECT_TRUE(Logged(lines, "b-cut.midi can't be played: damaged file"));
    EXPECT_FALSE(Logged(lines, "notes.txt"));
}

// Names as players' MIDI collections hold them: a track name in Latin-1 or Windows-1252 (most
// files made before the 2010s), one cut inside a character by a field of fixed length, and a
// file whose own name is not UTF-8. Each is listed under a readable name beside the song played,
// at the start that makes it and at the next, which reads it from the cache.
struct NameCase {
    std::string file;
    std::string trackName;
    std::string listed;
};

TEST_F(OwnSongsRunTest, NamesInEveryEncodingAreListedReadablyAtEveryStart) {
    const NameCase cases[] = {
        {"latin1.mid", "F\xFCr Elise", "F\xC3\xBCr Elise"},
        {"cp1252.mid", "\x93Maple\x94 \x96 Joplin",
         "\xE2\x80\x9CMaple\xE2\x80\x9D \xE2\x80\x93 Joplin"},
        {"cut.mid", "Nocturne \xE2\x99\xAA\xE2\x99", "Nocturne \xE2\x99\xAA"},
        {"Caf\xE9.mid", "", "Caf\xC3\xA9"},
    };
    for (const NameCase& c : cases)
        test::WriteBytes(songs() / c.file, test::OwnTune(4, c.trackName));
    test::WriteBytes(songs() / "z-played.mid", test::OwnTune(20, "Played"));
    for (const char* how : {" made into the song \"", " read from the cache as the song \""}) {
        std::vector<std::string> lines;
        const nlohmann::json report = Play("own:z-played.mid", lines);
        ASSERT_TRUE(report.is_object()) << how;
        EXPECT_EQ(report["result"], "win") << how;
        for (const NameCase& c : cases) {
            const std::string line = Utf8Text::From(c.file) + how + c.listed + "\"";
            EXPECT_TRUE(Logged(lines, line)) << line;
        }
        for (const std::string& line : lines)
            EXPECT_TRUE(Utf8Text::IsValid(line)) << line;
    }
}

}  // namespace
}  // namespace vt
