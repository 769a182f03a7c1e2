/*
 * Drives SongBuilder over temporary content, assets and settings folders, and checks what it
 * writes, what it skips on a repeat and what makes it refuse. The fixture writes a settings file,
 * two MIDI sources and a catalogue; a test then changes one of these, or a key held in the
 * fixture, and calls Build or BuildOk. Both make a new builder from the fixture's current fields,
 * so what a second build knows of the first comes from the folders and not from an earlier builder
 * object. The last test leaves the fixture aside and reads the catalogue in the source tree.
 */
#include "tools/SongBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sodium.h>

#include "content/NoteGeneration.h"
#include "tools/SongFiles.h"
#include "tools/ToolSettings.h"

namespace vt {
namespace {

// A catalogue of two small songs, built with a stand-in for the synthesiser that writes the
// MIDI file it was given as the "audio" and counts its calls.
class SongBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        // The bytes run 1, 8, 15 and so on, the same in every run, while the signer below is drawn
        // afresh for each test.
        for (std::size_t i = 0; i < key.size(); ++i) {
            key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        signer = NewSigner();
        // Needs the key filled in first, since the file holds its hex. The empty string leaves
        // contentPublicKey out, so the build has to add it to the game's copy.
        WriteSettings(settings.path() / "settings.json", "");
        WriteSource("one.mid", test::SmallSong({0, 480, 960, 1440}));
        WriteSource("two.mid", test::SmallSong({0, 240, 480, 720, 960, 1200}));
        // Song one leaves out Diamond and Tag so that a test can see the defaults the build gives
        // them; song two sets both.
        WriteCatalogue(R"({"songs": [
            {"Id": "one", "Name": "One", "Path": "song-one", "Source": "midi/one.mid", "Locked": false},
            {"Id": "two", "Name": "Two", "Path": "song-two", "Source": "midi/two.mid",
             "Locked": true, "Diamond": 5, "Tag": "new"}]})");
    }
    void TearDown() override {
        // The keys are set through static calls and belong to no fixture object, so they would
        // outlast this test and reach the next one in the same process.
        ContentEnvelope::ClearKey();
        ContentEnvelope::ClearPublicKey();
    }

    // Draws a random Ed25519 pair and returns just the secret half. The public half can be had
    // again from it, so the signer field is all the fixture has to keep.
    static ContentEnvelope::SigningKey NewSigner() {
        ContentEnvelope::PublicKey publicKey{};
        ContentEnvelope::SigningKey made{};
        crypto_sign_keypair(publicKey.data(), made.data());
        return made;
    }
    // Worked out at each call, so it follows the signer when a test replaces it.
    ContentEnvelope::PublicKey PublicKey() const { return ContentEnvelope::PublicKeyOf(signer); }
    // The source settings: the content key, and the public key given (none when empty).
    void WriteSettings(const std::filesystem::path& file, const std::string& publicKeyHex) {
        std::string text = R"({"storeUrl": "https://store.example", "contentKey": ")" +
                           ContentEnvelope::Hex(key) + "\"";
        if (!publicKeyHex.empty()) {
            text += R"(, "contentPublicKey": ")" + publicKeyHex + "\"";
        }
        std::string error;
        // A failed ASSERT returns from this helper alone: a test body that called it runs on,
        // already marked as failed.
        ASSERT_TRUE(ToolFiles::WriteText(file, text + "}", error)) << error;
    }
    // The game's settings the build wrote, as JSON (null when there are none).
    nlohmann::json GameSettings() const {
        std::string error;
        const auto text = ToolFiles::ReadText(assets.path() / "settings.json", error);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    void WriteSource(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        // The fixture makes no midi folder itself, so it counts on this call to make it.
        ASSERT_TRUE(ToolFiles::Write(content.path() / "midi" / name, bytes, error)) << error;
    }
    void WriteCatalogue(const std::string& text) {
        std::string error;
        ASSERT_TRUE(ToolFiles::WriteText(content.path() / "songs.json", text, error)) << error;
    }

    bool Build(SongBuilder::Report& report, std::string& error, bool renderFails = false) {
        SongBuilder::Options options;
        options.content = content.path();
        options.assets = assets.path();
        options.key = key;
        options.signer = signer;
        options.settings = settingsFile;
        // With more than one job the renderer may be called from several threads at once, hence
        // the atomic counter it adds to.
        options.jobs = 2;
        options.renderStamp = "test";
        SongBuilder builder(
            options, [this, renderFails](std::span<const std::uint8_t> midi,
                                         const std::filesystem::path& mp3, std::string& reason) {
                ++renders;
                if (renderFails) {
                    reason = "no synthesiser";
                    return false;
                }
                return ToolFiles::Write(mp3, midi, reason);
            });
        return builder.Build(report, error);
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. The report
    // comes back even after a failed build, so the caller's own checks still run.
    SongBuilder::Report BuildOk() {
        SongBuilder::Report report;
        std::string error;
        EXPECT_TRUE(Build(report, error)) << error;
        return report;
    }

    std::filesystem::path Audio(const std::string& name) const {
        return assets.path() / "Audios" / name;
    }

    test::TempDir content;
    test::TempDir assets;
    test::TempDir settings;
    // Set from settings.path(), so it has to stay declared after settings: members are initialised
    // in the order of their declaration.
    std::filesystem::path settingsFile = settings.path() / "settings.json";
    ContentEnvelope::Key key{};
    ContentEnvelope::SigningKey signer{};
    // Counts over the whole test and is not reset between builds, whereas report.rendered speaks
    // of one build.
    std::atomic<int> renders{0};
};

TEST_F(SongBuilderTest, BuildsEverySongAndTheCatalogue) {
    const SongBuilder::Report report = BuildOk();
    EXPECT_EQ(report.songs, 2);
    EXPECT_EQ(report.charted, 2);
    EXPECT_EQ(report.rendered, 2);
    EXPECT_TRUE(report.catalogueWritten);
    EXPECT_EQ(renders, 2);

    std::string error;
    const auto catalogue = ToolFiles::ReadText(assets.path() / "Songs.json", error);
    ASSERT_TRUE(catalogue) << error;
    const nlohmann::json songs = nlohmann::json::parse(*catalogue);
    ASSERT_EQ(songs["List"].size(), 2u);
    // Compares the whole entry, so an extra field fails too: Source must not reach the game, the
    // player's progress starts at zero, and a missing Diamond and Tag become 0 and "hidden".
    EXPECT_EQ(songs["List"][0], nlohmann::json::parse(R"({"Id": "one", "Name": "One",
        "Path": "song-one", "Locked": false, "Completed": false, "Score": 0, "Star": 0,
        "Percent": 0, "Diamond": 0, "Tag": "hidden"})"));
    EXPECT_EQ(songs["List"][1]["Diamond"], 5);
    EXPECT_EQ(songs["List"][1]["Tag"], "new");
    EXPECT_TRUE(songs["List"][1]["Locked"].get<bool>());

    // The game's settings: the source's, with the public key of the key that signed the songs.
    const nlohmann::json game = GameSettings();
    EXPECT_EQ(game["storeUrl"], "https://store.example");
    EXPECT_EQ(game["contentKey"], ContentEnvelope::Hex(key));
    EXPECT_EQ(game["contentPublicKey"], ContentEnvelope::Hex(PublicKey()));
    EXPECT_TRUE(report.settingsWritten);

    // The game's reader, with those settings, opens the packed song and finds its Easy chart.
    ASSERT_TRUE(ContentEnvelope::SetKeyHex(game["contentKey"].get<std::string>()));
    ASSERT_TRUE(ContentEnvelope::SetPublicKeyHex(game["contentPublicKey"].get<std::string>()));
    const auto bin = ToolFiles::Read(Audio("song-two.bin"), error);
    ASSERT_TRUE(bin) << error;
    // Checked straight after GetNotes, so the callbacks have to run before it returns. If neither
    // did, the count would stay 0 and fail the check.
    int notes = 0;
    NoteGeneration::GetNotes(
        *bin, NoteTab::Easy, [&](NoteList list, float) { notes = static_cast<int>(list->size()); },
        [&](const std::string& reason) { ADD_FAILURE() << reason; });
    EXPECT_GE(notes, 2);
    EXPECT_TRUE(std::filesystem::exists(Audio("song-one.mp3")));
}

TEST_F(SongBuilderTest, ASecondBuildDoesNothing) {
    BuildOk();
    // The times catch a file written again with the same bytes, which the counts in the report
    // might not show.
    const auto binTime = std::filesystem::last_write_time(Audio("song-one.bin"));
    const auto catalogueTime = std::filesystem::last_write_time(assets.path() / "Songs.json");
    const SongBuilder::Report report = BuildOk();
    EXPECT_EQ(report.charted, 0);
    EXPECT_EQ(report.rendered, 0);
    EXPECT_FALSE(report.catalogueWritten);
    EXPECT_FALSE(report.settingsWritten);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(std::filesystem::last_write_time(Audio("song-one.bin")), binTime);
    EXPECT_EQ(std::filesystem::last_write_time(assets.path() / "Songs.json"), catalogueTime);
}

// Each step starts from the folders the step before left, so the order matters: the counts tell
// what that one change cost.
TEST_F(SongBuilderTest, RebuildsOnlyWhatChanged) {
    BuildOk();
    // Song two goes from six notes to five, so its chart and its audio are both out of date, while
    // song one is left alone.
    WriteSource("two.mid", test::SmallSong({0, 480, 960, 1440, 1920}));
    SongBuilder::Report report = BuildOk();
    EXPECT_EQ(report.charted, 1);
    EXPECT_EQ(report.rendered, 1);

    // Just the audio is gone, so the chart stays as it is and one rendering puts the song right.
    std::filesystem::remove(Audio("song-one.mp3"));
    report = BuildOk();
    EXPECT_EQ(report.charted, 0);
    EXPECT_EQ(report.rendered, 1);

    // SetUp made this byte 1, so it becomes 0: a single changed bit has to be enough.
    key[0] ^= 1;  // a new key: every song is packed again, none rendered
    report = BuildOk();
    EXPECT_EQ(report.charted, 2);
    EXPECT_EQ(report.rendered, 0);

    signer = NewSigner();  // a new signing key too, and the game's settings name it
    report = BuildOk();
    EXPECT_EQ(report.charted, 2);
    EXPECT_EQ(report.rendered, 0);
    EXPECT_TRUE(report.settingsWritten);
    EXPECT_EQ(GameSettings()["contentPublicKey"], ContentEnvelope::Hex(PublicKey()));
}

// A publisher's settings that name their public key build only with their signing key.
TEST_F(SongBuilderTest, SettingsThatTrustAnotherKeyStopTheBuildBeforeAnythingIsWritten) {
    // The pair made here is thrown away, so the settings name a public key that the fixture's
    // signer does not match.
    WriteSettings(settingsFile, ContentEnvelope::Hex(ContentEnvelope::PublicKeyOf(NewSigner())));
    SongBuilder::Report report;
    std::string error;
    EXPECT_FALSE(Build(report, error));
    EXPECT_NE(error.find("trusts the public key"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(Audio("song-one.bin")));
    EXPECT_FALSE(std::filesystem::exists(assets.path() / "settings.json"));

    WriteSettings(settingsFile, ContentEnvelope::Hex(PublicKey()));
    BuildOk();
    EXPECT_EQ(GameSettings()["contentPublicKey"], ContentEnvelope::Hex(PublicKey()));
}

// An older build folder links the source's settings in: the build puts a file in the link's
// place and leaves the source as it was, also when the source reads as the game's settings
// already (the link would then show the game every later edit of the source).
TEST_F(SongBuilderTest, ALinkToTheSourceSettingsIsReplacedNotWrittenThrough) {
    std::string error;
    const auto loaded = ToolSettings::Load(settingsFile, error);
    ASSERT_TRUE(loaded) << error;
    const auto plain = ToolFiles::ReadText(settingsFile, error);
    ASSERT_TRUE(plain) << error;
    // Both texts are made before the first pass writes the file: the settings without a public
    // key, then the same settings with it added.
    for (const std::string& source : {*plain, loaded->TextWith(PublicKey())}) {
        ASSERT_TRUE(ToolFiles::WriteText(settingsFile, source, error)) << error;
        // create_symlink throws when the path exists, so the file the pass before left has to go.
        // On the first pass there is nothing to remove, which remove allows.
        std::filesystem::remove(assets.path() / "settings.json");
        std::filesystem::create_symlink(settingsFile, assets.path() / "settings.json");
        BuildOk();
        // On the second pass a write through the link could leave the source's text unchanged, so
        // this check, not the comparison of texts, is the one that would tell.
        EXPECT_FALSE(std::filesystem::is_symlink(assets.path() / "settings.json")) << source;
        EXPECT_EQ(GameSettings()["contentPublicKey"], ContentEnvelope::Hex(PublicKey()));
        EXPECT_EQ(ToolFiles::ReadText(settingsFile, error), source);
    }
}

// Built into the folder of its own settings, the build never edits them: it asks for the key.
TEST_F(SongBuilderTest, TheGamesOwnSettingsFileIsLeftToThePublisher) {
    // Source and destination are now one file, so adding the public key would mean editing the
    // publisher's own settings.
    settingsFile = assets.path() / "settings.json";
    WriteSettings(settingsFile, "");
    std::string error;
    const auto before = ToolFiles::ReadText(settingsFile, error);
    SongBuilder::Report report;
    EXPECT_FALSE(Build(report, error));
    // The error has to hold the very member to paste in, with the key's hex.
    EXPECT_NE(error.find("add \"contentPublicKey\": \"" + ContentEnvelope::Hex(PublicKey())),
              std::string::npos)
        << error;
    EXPECT_EQ(ToolFiles::ReadText(settingsFile, error), before);

    WriteSettings(settingsFile, ContentEnvelope::Hex(PublicKey()));
    const auto trusting = ToolFiles::ReadText(settingsFile, error);
    // With the key already named there is nothing to add, so the build succeeds and the text stays
    // the same to the byte.
    report = BuildOk();
    EXPECT_FALSE(report.settingsWritten);
    EXPECT_EQ(ToolFiles::ReadText(settingsFile, error), trusting);
}

// A tab the game would refuse (here SupperEasy, its two notes closer than its shortest gap)
// stops the build, though the game asks only for Easy today.
TEST_F(SongBuilderTest, ASongWithAThinTabIsNotShipped) {
    // At 480 ticks and half a second a beat, the two notes lie 0.25 s apart. One of them is
    // dropped from the tab, which leaves the single note the error speaks of.
    WriteSource("two.mid", test::SmallSong({0, 240}));
    SongBuilder::Report report;
    std::string error;
    EXPECT_FALSE(Build(report, error));
    EXPECT_NE(error.find("midi/two.mid: the SupperEasy chart has 1 notes"), std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(Audio("song-two.bin")));
}

TEST_F(SongBuilderTest, AFailedRenderingIsTriedAgainNextTime) {
    SongBuilder::Report report;
    std::string error;
    EXPECT_FALSE(Build(report, error, true));
    EXPECT_NE(error.find("no synthesiser"), std::string::npos) << error;
    // Both songs must be rendered now: a failed attempt may not leave anything behind that passes
    // for finished audio.
    report = BuildOk();
    EXPECT_EQ(report.rendered, 2);
}

// One catalogue to refuse. The name becomes part of the test's name, so gtest wants it unique and
// without spaces or punctuation; reason is a piece of the error expected.
struct BadCatalogue {
    const char* name;
    const char* text;
    const char* reason;
};

class BadCatalogues : public SongBuilderTest, public testing::WithParamInterface<BadCatalogue> {};

TEST_P(BadCatalogues, AreRefusedBeforeAnythingIsWritten) {
    // Replaces the good catalogue that SetUp wrote; the settings and MIDI sources stay good.
    WriteCatalogue(GetParam().text);
    SongBuilder::Report report;
    std::string error;
    EXPECT_FALSE(Build(report, error));
    // Looking for the reason keeps a case from passing because it was refused on other grounds.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(assets.path() / "Songs.json"));
    EXPECT_EQ(renders, 0);
}

// The entries are sound but for the fault their case is named after, and their sources, where they
// should exist, are the ones SetUp wrote. MissingSource has a plain path, so it gets past the path
// check and fails when the file is opened.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, BadCatalogues,
    testing::Values(
        BadCatalogue{"NotJson", "{songs", "no array member"},
        BadCatalogue{"NoSongs", R"({"songs": []})", "lists no songs"},
        BadCatalogue{
            "PathOutsideAudios",
            R"({"songs": [{"Id": "a", "Name": "A", "Path": "../a", "Source": "midi/one.mid"}]})",
            "plain Path"},
        BadCatalogue{
            "SourceOutsideContent",
            R"({"songs": [{"Id": "a", "Name": "A", "Path": "a", "Source": "../one.mid"}]})",
            "plain Path and Source"},
        BadCatalogue{
            "HiddenPath",
            R"({"songs": [{"Id": "a", "Name": "A", "Path": ".stamps", "Source": "midi/one.mid"}]})",
            "plain Path"},
        BadCatalogue{"SameIdTwice",
                     R"({"songs": [{"Id": "a", "Name": "A", "Path": "a", "Source": "midi/one.mid"},
                                   {"Id": "a", "Name": "B", "Path": "b", "Source": "midi/two.mid"}]})",
                     "unique"},
        BadCatalogue{"NoName", R"({"songs": [{"Id": "a", "Path": "a", "Source": "midi/one.mid"}]})",
                     "\"Name\""},
        BadCatalogue{
            "MissingSource",
            R"({"songs": [{"Id": "a", "Name": "A", "Path": "a", "Source": "midi/none.mid"}]})",
            "cannot open"}),
    [](const testing::TestParamInfo<BadCatalogue>& info) { return std::string(info.param.name); });

TEST(SongCatalogue, ThePackagedCatalogueOpensWithOneUnlockedSong) {
    SongBuilder::Options options;
    options.content = test::SourceDir() / "content";
    // Reading the catalogue renders nothing, so no renderer is given, and the content folder is
    // the one option set.
    SongBuilder builder(options, nullptr);
    std::vector<SongBuilder::Song> songs;
    std::string error;
    ASSERT_TRUE(builder.ReadCatalogue(songs, error)) << error;
    // Adding a packaged song means changing both the catalogue and PackagedSongNames. Being an
    // ASSERT, this also guards songs[0] below.
    ASSERT_EQ(songs.size(), test::PackagedSongNames().size());
    EXPECT_FALSE(songs[0].Locked);
    int diamonds = 0;
    int fresh = 0;
    // Starts at 1 because the first song is the unlocked one. Each comparison adds 0 or 1, so the
    // sums count songs: at least one with a Diamond price, and one or two tagged new.
    for (std::size_t i = 1; i < songs.size(); ++i) {
        EXPECT_TRUE(songs[i].Locked) << songs[i].Id;
        diamonds += songs[i].Diamond > 0;
        fresh += songs[i].Tag == "new";
    }
    EXPECT_GT(diamonds, 0);
    EXPECT_GE(fresh, 1);
    EXPECT_LE(fresh, 2);
}

}  // namespace
}  // namespace vt
