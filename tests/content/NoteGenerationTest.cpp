/*
 * Builds small MIDI songs in memory, seals them with a test key and checks what the note reader
 * hands back. Most tests follow one path: a MidiBytes builder gives the bytes, a ContentKeyGuard
 * seals them, and Read passes them to NoteGeneration::GetNotes and gathers what its two callbacks
 * deliver. The reader is never handed the key, so the guard has to stay alive until Read has
 * returned. Good charts are checked note by note against times worked out from ticks and tempo,
 * while damaged, forged, oversized or overlong content must end in the error callback. The last
 * test skips the envelope and drives the generator directly to see the order of its callbacks.
 */
#include "content/NoteGeneration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"
#include "content/ContentKeyGuard.h"
#include "content/ContentLimits.h"
#include "content/ContentNoteGenerator.h"
#include "content/MidiBytes.h"

namespace vt {
namespace {

using test::MidiBytes;

// Counts the callbacks as well as keeping what they brought, so a test can tell one call from two
// and a failure from silence. The list stays null unless the notes callback ran, so check notes or
// errors before dereferencing it.
struct Calls {
    int notes = 0;
    int errors = 0;
    NoteList list;
    float bpm = 0.0f;
    std::string error;
};

// Both callbacks write through a reference to the local result, which is returned as soon as
// GetNotes comes back, so this relies on GetNotes calling them before it returns.
Calls Read(std::span<const std::uint8_t> data, NoteTab tab = NoteTab::Easy) {
    Calls calls;
    NoteGeneration::GetNotes(
        data, tab,
        [&calls](NoteList list, float bpm) {
            ++calls.notes;
            calls.list = std::move(list);
            calls.bpm = bpm;
        },
        [&calls](const std::string& error) {
            ++calls.errors;
            calls.error = error;
        });
    return calls;
}

// The lowest note of the Easy tab, 36 by the range table further down. It has to be a compile-time
// constant: the tests put it into lists of bytes, where an int that is not constant would be a
// narrowing error.
constexpr int EasyLow = ContentNoteGenerator::lowestNotes[1];

// A song whose tempo changes on the conductor track, a track of music, and a chart with a
// layer of notes for Easy and a few for the other tabs.
MidiBytes ChartedSong() {
    // Deltas count from the event before, whatever its tab. In the chart track the Easy notes
    // start at ticks 0, 480, 960 and 1440, the SupperEasy ones at 0 and 1920, and the single
    // Medium one at 1200. Changing one delta moves everything after it, and the expected times
    // below with it.
    MidiBytes midi(1, 480);
    midi.Track().Name(0, "conductor").Tempo(0, 600000).Tempo(960, 300000).End();
    midi.Track().Name(0, "piano").NoteOn(0, 0, 60).NoteOn(480, 0, 64).NoteOff(960, 0, 60).End();
    midi.Track()
        .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
        .NoteOn(0, 15, EasyLow + 0, 90)
        .NoteOn(0, 15, 24)  // SupperEasy
        .NoteOff(240, 15, EasyLow + 0)
        .NoteOn(240, 15, EasyLow + 4, 80)  // tick 480
        .NoteOn(480, 15, EasyLow + 7)      // tick 960: tempo doubles here
        .NoteOff(0, 15, EasyLow + 4)
        .NoteOn(240, 15, 50)               // Medium
        .NoteOn(240, 15, EasyLow + 7, 70)  // tick 1440: the same note again ends the one before
        .NoteOff(480, 15, EasyLow + 7)
        .NoteOn(0, 15, 24)
        .End();
    // The builder is returned rather than its bytes, so a caller can still alter it, as the case
    // that announces too many tracks does.
    return midi;
}

TEST(NoteGeneration, HandsOverTheEasyChartOnTheSongsTimeLine) {
    test::ContentKeyGuard key;
    const Calls calls = Read(key.Seal(ChartedSong().Bytes()));
    ASSERT_EQ(calls.errors, 0) << calls.error;
    ASSERT_EQ(calls.notes, 1);
    ASSERT_TRUE(calls.list);
    const std::vector<NoteData>& notes = *calls.list;
    // Worked from the ticks at 480 a beat: the second note runs from 480 to 960, so it starts at
    // 0.6 s and lasts 0.6 s. The third starts at tick 960, where a beat drops to 0.3 s, and has no
    // note-off of its own before tick 1440, so the repeated note ends it after 0.3 s.
    struct Expected {
        float time, duration;
        int note, velocity;
    };
    // 0.6 s a beat for two beats, then 0.3 s a beat.
    const Expected expected[] = {
        {0.0f, 0.3f, EasyLow + 0, 90},
        {0.6f, 0.6f, EasyLow + 4, 80},
        {1.2f, 0.3f, EasyLow + 7, 100},
        {1.5f, 0.3f, EasyLow + 7, 70},
    };
    // Stops the test on a wrong count, since the loop indexes the expected array by the position
    // in the list.
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].noteOrder, static_cast<int>(i));
        EXPECT_NEAR(notes[i].timeAppear, expected[i].time, 1e-6);
        EXPECT_NEAR(notes[i].duration, expected[i].duration, 1e-6);
        // The raw MIDI note number arrives in nodeID, its distance from the tab's lowest note in
        // stringIndex and the velocity in numberNoteID.
        EXPECT_EQ(notes[i].nodeID, expected[i].note);
        EXPECT_EQ(notes[i].stringIndex, expected[i].note - EasyLow);
        EXPECT_EQ(notes[i].numberNoteID, expected[i].velocity);
        EXPECT_EQ(notes[i].trackName, ContentNoteGenerator::ChartTrackName);
        EXPECT_EQ(notes[i].type, NoteDataType::Single);
    }
    // The rate reported is that of the first tempo: 60,000,000 / 600,000 is 100 beats a minute.
    // The later tempo would give 200.
    EXPECT_FLOAT_EQ(calls.bpm, 100.0f);
}

// A key pressure on a chart note while it sounds is the lane of its vehicle; off the lanes, on
// a note that no longer sounds, or on another tab's note it gives none, and a chart without
// them leaves every lane to the scheduler.
TEST(NoteGeneration, AKeyPressureOnASoundingChartNoteIsItsLane) {
    // A lane is written as the pressure value less LaneBase, so kLane - 2 stands for lane -2. The
    // status byte 0xAF is key pressure on channel 15, the channel the chart's notes are on.
    constexpr int kLane = ContentNoteGenerator::LaneBase;
    MidiBytes midi(1, 480);
    midi.Track().Name(0, "piano").NoteOn(0, 0, 60).NoteOff(1920, 0, 60).End();
    midi.Track()
        .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
        .NoteOn(0, 15, EasyLow)
        .Event(0, {0xAF, EasyLow, kLane - 2})
        .NoteOn(0, 15, 24)
        .Event(0, {0xAF, 24, kLane + 1})  // SupperEasy's note
        .NoteOff(240, 15, EasyLow)
        .NoteOn(240, 15, EasyLow + 1)
        .Event(0, {0xAF, EasyLow + 1, kLane + 1})
        .NoteOff(240, 15, EasyLow + 1)
        .Event(0, {0xAF, EasyLow + 1, kLane + 2})  // it no longer sounds
        .NoteOn(240, 15, EasyLow + 2)
        .Event(0, {0xAF, EasyLow + 2, kLane + 3})  // beyond the outer lane
        .NoteOn(240, 15, EasyLow + 3)
        .Event(0, {0xAF, EasyLow + 3, kLane})
        .NoteOn(240, 15, EasyLow + 4)
        .End();
    test::ContentKeyGuard key;
    const Calls calls = Read(key.Seal(midi.Bytes()));
    ASSERT_EQ(calls.errors, 0) << calls.error;
    std::vector<std::optional<int>> lanes;
    for (const NoteData& note : *calls.list)
        lanes.push_back(note.lane);
    // In note order: the pressure on SupperEasy's note 24 leaves the first lane at -2, and the one
    // sent after the note-off leaves the second at 1. Three lanes out is refused, an explicit 0 is
    // the middle lane, and the last note has no pressure. Lane 0 and no lane are different
    // answers.
    EXPECT_EQ(lanes, (std::vector<std::optional<int>>{-2, 1, std::nullopt, 0, std::nullopt}));
    EXPECT_FALSE(Read(key.Seal(ChartedSong().Bytes())).list->front().lane);
}

struct TabCase {
    NoteTab tab;
    std::size_t count;  // 0: the tab has too few notes
};

class Tabs : public testing::TestWithParam<TabCase> {};

// Reads the same song once for each tab, so a note that leaked from one tab to another would show
// in the count or in the range check.
TEST_P(Tabs, EachTabReadsOnlyItsOwnNotes) {
    test::ContentKeyGuard key;
    const Calls calls = Read(key.Seal(ChartedSong().Bytes()), GetParam().tab);
    // Exactly one callback runs, whichever way the read ends.
    EXPECT_EQ(calls.notes + calls.errors, 1);
    if (GetParam().count == 0) {
        EXPECT_EQ(calls.errors, 1);
        return;
    }
    ASSERT_EQ(calls.notes, 1) << calls.error;
    ASSERT_EQ(calls.list->size(), GetParam().count);
    for (const NoteData& note : *calls.list) {
        EXPECT_EQ(ContentNoteGenerator::GetNoteTab(static_cast<std::uint8_t>(note.nodeID)),
                  GetParam().tab);
    }
}

// Medium fails although it has a note, because one is too few. Hard also guards the choice of
// track: the piano's notes 60 and 64 lie in Hard's range, so counting them would give two notes
// instead of an error.
INSTANTIATE_TEST_SUITE_P(Chart, Tabs,
                         testing::Values(TabCase{NoteTab::SupperEasy, 2}, TabCase{NoteTab::Easy, 4},
                                         TabCase{NoteTab::Medium, 0}, TabCase{NoteTab::Hard, 0},
                                         TabCase{NoteTab::Expert, 0}));

struct NoteTabCase {
    int note;
    NoteTab tab;
};

class NoteTabs : public testing::TestWithParam<NoteTabCase> {};

TEST_P(NoteTabs, MapNoteNumbersToTheirRange) {
    EXPECT_EQ(ContentNoteGenerator::GetNoteTab(static_cast<std::uint8_t>(GetParam().note)),
              GetParam().tab);
}

// Both ends of the twelve-note ranges are tried, where an off-by-one would show. Numbers outside
// them are not refused: 0 falls to the lowest tab and 127 to the highest.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NoteTabs,
    testing::Values(NoteTabCase{0, NoteTab::SupperEasy}, NoteTabCase{24, NoteTab::SupperEasy},
                    NoteTabCase{35, NoteTab::SupperEasy}, NoteTabCase{36, NoteTab::Easy},
                    NoteTabCase{47, NoteTab::Easy}, NoteTabCase{48, NoteTab::Medium},
                    NoteTabCase{59, NoteTab::Medium}, NoteTabCase{60, NoteTab::Hard},
                    NoteTabCase{71, NoteTab::Hard}, NoteTabCase{72, NoteTab::Expert},
                    NoteTabCase{83, NoteTab::Expert}, NoteTabCase{127, NoteTab::Expert}));

// Here tempo and notes share one track, and the second tempo comes at tick 960, just ahead of the
// note on that tick. The starts must match the three-track song: 0, 0.6, 1.2 and 1.5 s. Durations
// are not compared, as this track writes no note-offs.
TEST(NoteGeneration, AChartInAFormatZeroFileReadsTheSame) {
    test::ContentKeyGuard key;
    MidiBytes single(0, 480);
    single.Track()
        .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
        .Tempo(0, 600000)
        .NoteOn(0, 15, EasyLow)
        .NoteOn(480, 15, EasyLow + 4)
        .Tempo(480, 300000)
        .NoteOn(0, 15, EasyLow + 7)
        .NoteOn(480, 15, EasyLow + 7)
        .End();
    const Calls one = Read(key.Seal(single.Bytes()));
    const Calls many = Read(key.Seal(ChartedSong().Bytes()));
    ASSERT_EQ(one.notes, 1) << one.error;
    ASSERT_EQ(many.notes, 1) << many.error;
    ASSERT_EQ(one.list->size(), many.list->size());
    for (std::size_t i = 0; i < one.list->size(); ++i) {
        EXPECT_FLOAT_EQ((*one.list)[i].timeAppear, (*many.list)[i].timeAppear);
    }
}

// The song sets no tempo, so the MIDI default of 120 beats a minute applies: with 96 ticks a beat,
// the third note at tick 96 starts at 0.5 s. A note-on with velocity 0 counts as a note-off in
// MIDI, which leaves three notes of the four events.
TEST(NoteGeneration, NotesOnOneInstantKeepTheirOrderAndTimesNeverDecrease) {
    test::ContentKeyGuard key;
    MidiBytes midi(1, 96);
    midi.Track()
        .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
        .NoteOn(0, 15, EasyLow + 1)
        .NoteOn(0, 15, EasyLow + 2)
        .NoteOn(96, 15, EasyLow + 3)
        .NoteOn(0, 15, EasyLow + 4, 0)  // no velocity: not a note
        .End();
    const Calls calls = Read(key.Seal(midi.Bytes()));
    ASSERT_EQ(calls.notes, 1) << calls.error;
    ASSERT_EQ(calls.list->size(), 3u);
    EXPECT_EQ((*calls.list)[0].nodeID, EasyLow + 1);
    EXPECT_EQ((*calls.list)[1].nodeID, EasyLow + 2);
    EXPECT_FLOAT_EQ((*calls.list)[1].timeAppear, 0.0f);
    EXPECT_FLOAT_EQ((*calls.list)[2].timeAppear, 0.5f);
}

// Two SupperEasy notes, 24 and 30, enclose the Easy ones. The chart therefore holds at least two
// notes even for a count of 0 or 1, and a refusal shows that the minimum applies to the tab asked
// for.
std::vector<std::uint8_t> ChartWithEasyNotes(int count) {
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).NoteOn(0, 0, 60).End();
    midi.Track().Name(0, std::string(ContentNoteGenerator::ChartTrackName)).NoteOn(0, 15, 24);
    for (int i = 0; i < count; ++i) {
        midi.NoteOn(480, 15, EasyLow);
    }
    midi.NoteOn(480, 15, 30).End();
    return midi.Bytes();
}

// A chart of two Easy notes, the second the given seconds after the first (120 beats a minute:
// 960 ticks a second).
std::vector<std::uint8_t> TwoEasyNotes(std::uint32_t seconds) {
    // Ten hours make a delta of 34,560,000 ticks, still below the 268,435,455 that a MIDI
    // variable-length number can hold.
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).End();
    midi.Track()
        .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
        .NoteOn(0, 15, EasyLow)
        .NoteOn(seconds * 960, 15, EasyLow + 1)
        .End();
    return midi.Bytes();
}

// The bytes are made by a function because they are sealed with a key guard that exists only
// inside the running test. It is a plain function pointer, so the lambdas given here cannot
// capture anything.
struct Failure {
    const char* name;
    std::vector<std::uint8_t> (*make)(const test::ContentKeyGuard&);
};

class Failures : public testing::TestWithParam<Failure> {};

TEST_P(Failures, CallErrorLogOnceAndNothingElse) {
    test::ContentKeyGuard key;
    const Calls calls = Read(GetParam().make(key));
    EXPECT_EQ(calls.errors, 1);
    EXPECT_EQ(calls.notes, 0);
    EXPECT_FALSE(calls.error.empty());
}

std::vector<std::uint8_t> SealedSong(const test::ContentKeyGuard& key) {
    return key.Seal(ChartedSong().Bytes());
}

// The body goes in raw and no end-of-track event is added, so a case that wants one has to spell
// it out.
std::vector<std::uint8_t> SealedTrack(const test::ContentKeyGuard& key,
                                      std::initializer_list<std::uint8_t> body) {
    MidiBytes midi(0, 480);
    midi.Track().Raw(body);
    return key.Seal(midi.Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    BadContent, Failures,
    testing::Values(
        Failure{"Empty", [](const test::ContentKeyGuard&) { return std::vector<std::uint8_t>{}; }},
        Failure{"Garbage",
                [](const test::ContentKeyGuard&) { return std::vector<std::uint8_t>(300, 0x5A); }},
        Failure{"UnsealedMidi", [](const test::ContentKeyGuard&) { return ChartedSong().Bytes(); }},
        Failure{"AnotherKey",
                [](const test::ContentKeyGuard& key) {
                    // Song, signer and content stay the guard's own, and only one bit of the
                    // content key differs.
                    ContentEnvelope::Key other = key.Key();
                    other[0] ^= 0x80;
                    return ContentEnvelope::Seal(ChartedSong().Bytes(), key.Song("song1"), other,
                                                 key.Signer());
                }},
        Failure{"AnotherSigner",
                [](const test::ContentKeyGuard& key) {
                    // The reverse of the case before: the content key is right, but the signature
                    // comes from a freshly made key pair. The public half is dropped, because
                    // sealing needs only the signing half.
                    ContentEnvelope::PublicKey publicKey{};
                    ContentEnvelope::SigningKey forger{};
                    crypto_sign_keypair(publicKey.data(), forger.data());
                    return ContentEnvelope::Seal(ChartedSong().Bytes(), key.Song("song1"),
                                                 key.Key(), forger);
                }},
        Failure{"OneBitFlipped",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = SealedSong(key);
                    sealed[sealed.size() / 2] ^= 0x10;
                    return sealed;
                }},
        Failure{"Truncated",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = SealedSong(key);
                    sealed.resize(sealed.size() - 1);
                    return sealed;
                }},
        Failure{"SealedGarbage",
                [](const test::ContentKeyGuard& key) {
                    // Unlike plain garbage, this is properly sealed, so the refusal has to come
                    // from reading the MIDI and not from the envelope.
                    return key.Seal(std::vector<std::uint8_t>(64, 0x5A));
                }},
        Failure{"SealedEmpty", [](const test::ContentKeyGuard& key) { return key.Seal({}); }},
        Failure{"HeaderLengthSeven",
                [](const test::ContentKeyGuard& key) {
                    auto midi = ChartedSong().Bytes();
                    // Byte 7 is the low byte of the MIDI header's length, which is normally 6.
                    // With 7, the first track would be looked for one byte too late. The change is
                    // made before sealing, so the seal itself still matches.
                    midi[7] = 7;
                    return key.Seal(midi);
                }},
        Failure{"MoreTracksAnnounced",
                [](const test::ContentKeyGuard& key) {
                    // The song writes three tracks, one fewer than its header now promises.
                    return key.Seal(ChartedSong().AnnounceTracks(4).Bytes());
                }},
        Failure{"TrackWithoutEnd",
                [](const test::ContentKeyGuard& key) {
                    // Two well-formed notes, the second 0x60 ticks after the first and using
                    // running status, and then the track simply stops.
                    return SealedTrack(key, {0x00, 0x9F, EasyLow, 0x40, 0x60, EasyLow, 0x40});
                }},
        Failure{"RunningStatusFirst",
                [](const test::ContentKeyGuard& key) {
                    // The first event opens with a data byte, and there is no earlier status for
                    // it to carry on from.
                    return SealedTrack(key, {0x00, EasyLow, 0x40, 0x00, 0xFF, 0x2F, 0x00});
                }},
        Failure{"MetaPastTheEnd",
                [](const test::ContentKeyGuard& key) {
                    // The four length bytes claim a track name of 33,554,431 bytes, and only one
                    // follows.
                    return SealedTrack(key, {0x00, 0xFF, 0x03, 0x8F, 0xFF, 0xFF, 0x7F, 'v'});
                }},
        Failure{
            "NoChartTrack",
            [](const test::ContentKeyGuard& key) {
                MidiBytes midi(1, 480);
                // Two notes with an Easy number, enough to pass the minimum, but in a track that
                // does not carry the chart's name.
                midi.Track().Tempo(0, 500000).NoteOn(0, 0, EasyLow).NoteOn(480, 0, EasyLow).End();
                return key.Seal(midi.Bytes());
            }},
        Failure{"NoEasyNote",
                [](const test::ContentKeyGuard& key) { return key.Seal(ChartWithEasyNotes(0)); }},
        Failure{"OneEasyNote",
                [](const test::ContentKeyGuard& key) { return key.Seal(ChartWithEasyNotes(1)); }},
        // What the content tool refuses: a run that never ends.
        Failure{
            "TwoNotesTenHoursApart",
            [](const test::ContentKeyGuard& key) { return key.Seal(TwoEasyNotes(10 * 3600)); }}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// The accepting side of the minimum, next to the failing case with one Easy note.
TEST(NoteGeneration, TwoEasyNotesAreEnough) {
    test::ContentKeyGuard key;
    const Calls calls = Read(key.Seal(ChartWithEasyNotes(2)));
    ASSERT_EQ(calls.notes, 1) << calls.error;
    EXPECT_EQ(calls.list->size(), 2u);
}

// The longest song the tool renders is an hour: a chart that ends on the hour reads, one a
// second later does not, and says why.
TEST(NoteGeneration, AChartMayLastAnHourAndNoLonger) {
    test::ContentKeyGuard key;
    // The first note is at 0 s, so the gap is also the time of the last note. Exactly 3600 s is
    // still accepted.
    const Calls hour = Read(key.Seal(TwoEasyNotes(3600)));
    ASSERT_EQ(hour.notes, 1) << hour.error;
    EXPECT_FLOAT_EQ(hour.list->back().timeAppear, 3600.0f);
    const Calls longer = Read(key.Seal(TwoEasyNotes(3601)));
    EXPECT_EQ(longer.notes, 0);
    EXPECT_EQ(longer.error,
              "the chart's last note comes at 3601.0 s; a song lasts at most an hour");
}

// The tool reads no file over its size limit, and the game opens none.
TEST(NoteGeneration, AFileOverTheToolsSizeLimitIsNotOpened) {
    test::ContentKeyGuard key;
    std::vector<std::uint8_t> sealed = SealedSong(key);
    // Growing the vector pads the sealed song with zeros to one byte past the limit. Padding would
    // spoil the envelope as well, so the test compares the message, which shows that the size was
    // what refused it.
    sealed.resize(ContentLimits::MaxFileBytes + 1);
    const Calls calls = Read(sealed);
    EXPECT_EQ(calls.notes, 0);
    EXPECT_EQ(calls.error, "the song content file has 67108865 bytes, over the limit of 67108864");
}

TEST(NoteGeneration, WithoutTheContentKeyEverySongFails) {
    std::vector<std::uint8_t> sealed;
    {
        // The inner scope ends the guard's life before the read, while the sealed bytes outlive
        // it. The content is intact, and only the key is gone.
        test::ContentKeyGuard key;
        sealed = key.Seal(ChartedSong().Bytes());
    }
    const Calls calls = Read(sealed);
    EXPECT_EQ(calls.errors, 1);
    EXPECT_EQ(calls.notes, 0);
}

TEST(ContentNoteGenerator, ReportsProgressOnceBeforeCompleting) {
    BinaryContentFile file;
    // The MIDI bytes are loaded unsealed, so neither an envelope nor a key guard is needed here.
    ASSERT_TRUE(file.loadStream(ChartedSong().Bytes())) << file.LoadError();
    std::vector<std::string> order;
    ContentNoteGenerator().GetNotes(
        file, NoteTab::Easy,
        [&](float progress, const std::vector<NoteData>& notes) {
            // Progress and completion go into one list of strings, which checks their order as
            // well as their number. std::to_string writes six decimals, hence 1.000000.
            order.push_back("progress " + std::to_string(progress) + " " +
                            std::to_string(notes.size()));
        },
        [&](NoteList notes, float) {
            order.push_back("complete " + std::to_string(notes->size()));
        },
        [&](const std::string& error) { order.push_back("error " + error); });
    // The progress call already carries all four Easy notes, and comparing the whole list rules
    // out a second progress call or an error after completion.
    EXPECT_EQ(order, (std::vector<std::string>{"progress 1.000000 4", "complete 4"}));
}

}  // namespace
}  // namespace vt
