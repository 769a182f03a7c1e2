/*
 * Imports MIDI files made in code and checks the result: the song's .bin and .mp3, its name, the
 * reason given on refusal, and whether a later import renders again. The fixture gives each test
 * its own content key, signing pair, song folder and cache, so what one test imports cannot answer
 * for another. Sealed songs are read back with the content key set globally for the length of the
 * read, and checked against the public half of the signing pair. Small builders supply the files
 * that must be refused.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"
#include "content/NoteGeneration.h"
#include "content/NoteTab.h"
#include "support/TempDir.h"
#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"
#include "tools/OwnSongImport.h"
#include "tools/OwnTune.h"
#include "tools/ToolFiles.h"

namespace vt {
namespace {

class OwnSongImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when the library is already initialised, as it is from the second
        // test of a run on, so only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        randombytes_buf(options.key.data(), options.key.size());
        crypto_sign_keypair(publicKey.data(), options.signer.data());
        options.cache = cache.path();
        // A skip in SetUp keeps the test body from running, so without the sound font even the
        // tests of refused files are skipped.
        if (!std::filesystem::exists(options.soundFont))
            GTEST_SKIP() << "no sound font at " << options.soundFont;
    }

    std::filesystem::path Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path file = songs.path() / name;
        test::WriteBytes(file, bytes);
        return file;
    }

    // The notes of a tab of the made song, read as the game reads it with the player's key.
    int NotesOf(const OwnSongImport::Result& result, NoteTab tab) {
        // Returns 0 when the file cannot be read or the notes are refused, so a caller expecting
        // at least two notes fails as well.
        std::string error;
        const auto sealed = ToolFiles::Read(result.base + ".bin", error);
        EXPECT_TRUE(sealed) << error;
        if (!sealed)
            return 0;
        ContentEnvelope::SetKey(options.key);
        int count = 0;
        // The callbacks must run before this call returns: they hold count by reference, and it is
        // read straight afterwards.
        NoteGeneration::GetNotesSignedBy(
            *sealed, tab, publicKey,
            [&count](NoteList notes, float) {
                count = static_cast<int>(notes->size());
                // Charted by today's rule: every vehicle on the lane of the chart's perfect line.
                for (const NoteData& note : *notes)
                    EXPECT_TRUE(note.lane) << "note " << note.noteOrder;
            },
            [](const std::string& why) { ADD_FAILURE() << why; });
        // The key is shared by the whole process; cleared here, it does not carry over into the
        // next test.
        ContentEnvelope::ClearKey();
        return count;
    }

    test::TempDir songs;
    test::TempDir cache;
    OwnSongImport::Options options;
    ContentEnvelope::PublicKey publicKey{};
};

TEST_F(OwnSongImportTest, AFileBecomesASongOfEveryTabSignedWithThePlayersKeyOnly) {
    const auto result =
        OwnSongImport::Prepare(Put("tune.mid", test::OwnTune(20, "My Tune")), options);
    ASSERT_TRUE(result.playable()) << result.reason;
    EXPECT_TRUE(result.rendered);
    EXPECT_EQ(result.name, "My Tune");
    EXPECT_TRUE(std::filesystem::exists(result.base + ".mp3"));
    for (NoteTab tab :
         {NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium, NoteTab::Hard, NoteTab::Expert})
        EXPECT_GE(NotesOf(result, tab), 2) << static_cast<int>(tab);

    // The publisher's key (another one) does not open it: what the game seals for the player
    // is no song of the catalogue.
    std::string error;
    const auto sealed = ToolFiles::Read(result.base + ".bin", error);
    ASSERT_TRUE(sealed);
    ContentEnvelope::PublicKey publisher{};
    ContentEnvelope::SigningKey other{};
    // The call writes both halves of a pair, so other is needed though nothing is signed with it.
    crypto_sign_keypair(publisher.data(), other.data());
    // The content key is the right one here, so the refusal has to come from the signature; the
    // error text below confirms it.
    EXPECT_FALSE(ContentEnvelope::Open(*sealed, options.key, publisher, error));
    EXPECT_NE(error.find("another key"), std::string::npos) << error;
}

TEST_F(OwnSongImportTest, AnUnchangedFileComesFromTheCacheAndAChangedOneIsMadeAgain) {
    const auto file = Put("tune.midi", test::OwnTune(12));
    const auto first = OwnSongImport::Prepare(file, options);
    ASSERT_TRUE(first.playable()) << first.reason;
    EXPECT_TRUE(first.rendered);
    EXPECT_EQ(first.name, "tune");  // no track name: the file's

    const auto second = OwnSongImport::Prepare(file, options);
    ASSERT_TRUE(second.playable()) << second.reason;
    EXPECT_FALSE(second.rendered);
    EXPECT_EQ(second.base, first.base);
    EXPECT_EQ(second.name, "tune");

    // The shift turns note 60 into 62 and leaves the byte count alone, so neither path nor size
    // tells the two files apart, only their content.
    test::WriteBytes(file, test::OwnTune(12, "", 2));  // same length, other notes
    const auto third = OwnSongImport::Prepare(file, options);
    ASSERT_TRUE(third.playable()) << third.reason;
    EXPECT_TRUE(third.rendered);
}

TEST_F(OwnSongImportTest, TheSoundFontNamedIsTheOneRenderedWith) {
    // SetUp has found this file to exist, so the link made to it below has a real target.
    const std::filesystem::path installed = options.soundFont;
    options.soundFont = songs.path() / "missing.sf2";
    const auto result = OwnSongImport::Prepare(Put("tune.mid", test::OwnTune(8)), options);
    EXPECT_TRUE(result.reason.starts_with("no sound")) << result.reason;
    EXPECT_NE(result.reason.find("missing.sf2"), std::string::npos) << result.reason;
    EXPECT_FALSE(std::filesystem::exists(result.base + ".mp3"));
    // Not the file's fault: once the sound font is there, the song is made.
    std::filesystem::create_symlink(installed, options.soundFont);
    // Same path, same bytes and same options as the refused import: a refusal kept in the cache
    // would come back here instead of a song.
    const auto again = OwnSongImport::Prepare(songs.path() / "tune.mid", options);
    EXPECT_TRUE(again.playable()) << again.reason;
    EXPECT_TRUE(again.rendered);
}

// A MIDI file of two notes an hour and more apart.
std::vector<std::uint8_t> OverAnHour() {
    MidiTrackWriter track;
    track.NoteOn(0, 0, 60, 100);
    track.NoteOff(240, 0, 60);
    // No tempo event is written, so MIDI's default tempo holds. 3700 s x 2 beats x 480 ticks =
    // 3,552,000 ticks, a hundred seconds past the hour; the sum takes 480 ticks to a beat, and the
    // division is not set here.
    const std::uint64_t late = std::uint64_t{3700} * 2 * 480;  // 120 beats a minute
    track.NoteOn(late, 0, 62, 100);
    track.NoteOff(late + 240, 0, 62);
    MidiChunks song;
    song.format = 0;
    song.AddTrack(track.Finish(late + 480));
    return song.Join();
}

std::vector<std::uint8_t> NoNotes() {
    MidiTrackWriter track;
    // A well-formed track with a name and a length of four beats, so the lack of notes is the one
    // thing to refuse.
    track.Meta(0, 0x03, "Silence");
    MidiChunks song;
    song.format = 0;
    song.AddTrack(track.Finish(4 * 480));
    return song.Join();
}

TEST_F(OwnSongImportTest, AFileThatCannotBeASongGetsItsReasonAndNoFiles) {
    std::vector<std::uint8_t> cut = test::OwnTune(10);
    // Forty bytes keep the 14-byte file header, the 8-byte track header and 18 bytes of events, so
    // the file still passes for MIDI but its track ends short of its stated length.
    cut.resize(40);
    std::vector<std::uint8_t> huge = test::OwnTune(10);
    huge.resize(OwnSongImport::MaxMidiBytes + 1, 0);
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"text.mid", {'h', 'e', 'l', 'l', 'o'}, "not a MIDI file"},
        {"cut.mid", cut, "damaged file"},
        {"silence.mid", NoNotes(), "no notes"},
        {"huge.mid", huge, "file over 4 MB"},
        {"long.mid", OverAnHour(), "longer than an hour"},
    };
    for (const auto& c : cases) {
        const auto result = OwnSongImport::Prepare(Put(c.file, c.bytes), options);
        EXPECT_EQ(result.reason, c.reason) << c.file;
        EXPECT_FALSE(std::filesystem::exists(result.base + ".bin")) << c.file;
        EXPECT_FALSE(std::filesystem::exists(result.base + ".mp3")) << c.file;
        // Kept as well: a second look says the same.
        EXPECT_EQ(OwnSongImport::Prepare(songs.path() / c.file, options).reason, c.reason)
            << c.file;
    }
}

}  // namespace
}  // namespace vt
