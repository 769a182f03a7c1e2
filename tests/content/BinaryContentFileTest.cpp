/*
 * Exercises the MIDI reader from raw bytes to timed events. Most tests write a small song with
 * MidiBytes, or patch or hand-write its bytes, pass it through loadStream, and then check the
 * per-track event lists, the time-ordered merge, or the reason given for a refusal. Expected times
 * are worked out by hand from the division and the tempos, so a change to the tempo arithmetic
 * shows up as a wrong number of seconds. Songs are built afresh inside each test and nothing
 * mutable is shared, so the tests can run in any order.
 */
#include "content/BinaryContentFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/MidiBytes.h"

namespace vt {
namespace {

using test::MidiBytes;
using ChannelEvent = BinaryContentHelper::MidiChannelEvent;
using MetaEvent = BinaryContentHelper::MidiMetaEvent;

// The check is EXPECT rather than ASSERT because gtest's fatal assertions need a function
// returning void. A failed load is therefore reported with its reason, and the caller still
// receives the object.
BinaryContentFile Load(const std::vector<std::uint8_t>& bytes) {
    BinaryContentFile file;
    EXPECT_TRUE(file.loadStream(bytes)) << file.LoadError();
    return file;
}

// Passing false asks for the events of all tracks merged in time order, so an index into the
// result counts notes across the song. MetaEvent::None matches no meta event, which leaves only
// the note-ons.
std::vector<BinaryContentEvent> NoteOns(BinaryContentFile& file) {
    return file.getAllMidiEventsofType(ChannelEvent::Note_On, MetaEvent::None, false);
}

// Three tempo changes on the conductor track and one on a third track, all of which time the
// notes of the second track.
std::vector<std::uint8_t> TempoChangeSong() {
    MidiBytes midi(1, 480);
    // MidiBytes takes deltas, so these changes fall on ticks 0, 960 and 1920. At 480 ticks a
    // quarter note, the quarter lasts 0.5 s, then 0.25 s, then 1 s.
    midi.Track().Tempo(0, 500000).Tempo(960, 250000).Tempo(960, 1000000).End();
    midi.Track();
    const std::uint32_t ticks[] = {0, 480, 960, 1200, 1920, 2400, 2880, 3360};
    std::uint32_t previous = 0;
    for (std::uint32_t tick : ticks) {
        // The list holds absolute ticks and the writer wants the distance from the last event. The
        // note-off uses delta 0, so it adds nothing to the clock and the next distance is still
        // measured from this tick.
        midi.NoteOn(tick - previous, 0, 60).NoteOff(0, 0, 60);
        previous = tick;
    }
    midi.End();
    // The last change sits on a track after the notes. A reader that applied tempos track by track
    // while parsing would time the notes at 2880 and later without it.
    midi.Track().Tempo(2880, 750000).End();
    return midi.Bytes();
}

struct TickTime {
    std::uint64_t tick;
    double seconds;
};

class TempoMapTimes : public testing::TestWithParam<TickTime> {};

TEST_P(TempoMapTimes, NoteFallsOnItsTimeThroughEveryTempoChange) {
    BinaryContentFile file = Load(TempoChangeSong());
    const TickTime expected = GetParam();
    bool found = false;
    // Reads the notes from their own track instead of the merge, which shows that tempos from the
    // other tracks reach the stored events. The note-off on the same tick is passed over by its
    // kind.
    for (const BinaryContentEvent& event : file.Tracks()[1].midiEvents) {
        if (event.midiChannelEvent == ChannelEvent::Note_On &&
            event.deltaTimeFromStart == expected.tick) {
            found = true;
            EXPECT_NEAR(event.seconds, expected.seconds, 1e-9);
            // Sample positions are at 44100 Hz and rounded to the nearest: 1.125 s gives 49612.5,
            // which becomes 49613.
            EXPECT_EQ(event.sampleTime, static_cast<std::uint32_t>(expected.seconds * 44100 + 0.5));
        }
    }
    // Without this the test would pass silently if no note-on had the expected tick, since the
    // loop would then check nothing.
    EXPECT_TRUE(found);
    // The time computed on request for a tick must agree with the time stored in the event at that
    // tick.
    EXPECT_NEAR(file.Seconds(expected.tick), expected.seconds, 1e-9);
}

// The times add up segment by segment. Tick 1200 is 1.0 s for the first 960 ticks plus 240/480 of
// 0.25 s, making 1.125. Tick 3360 is 3.5 s at tick 2880 plus one quarter of 0.75 s, making 4.25.
// The ticks 960, 1920 and 2880 lie exactly on a change, where the old tempo must cover everything
// up to the tick.
INSTANTIATE_TEST_SUITE_P(SeveralTempos, TempoMapTimes,
                         testing::Values(TickTime{0, 0.0}, TickTime{480, 0.5}, TickTime{960, 1.0},
                                         TickTime{1200, 1.125}, TickTime{1920, 1.5},
                                         TickTime{2400, 2.5}, TickTime{2880, 3.5},
                                         TickTime{3360, 4.25}));

TEST(BinaryContentFile, ReportsTheFirstTempoAndCountsEveryChange) {
    BinaryContentFile file = Load(TempoChangeSong());
    EXPECT_EQ(file.MPQN, 500000u);
    // Beats a minute are 60,000,000 divided by the microseconds per quarter note: 500000 gives
    // 120, and 400000 below gives 150.
    EXPECT_EQ(file.BPM, 120u);
    EXPECT_EQ(file.TempoChangeCount(), 4u);

    MidiBytes fast(1, 96);
    fast.Track().Tempo(0, 400000).NoteOn(96, 0, 60).End();
    BinaryContentFile song = Load(fast.Bytes());
    EXPECT_EQ(song.BPM, 150u);
    EXPECT_EQ(song.MicroSecondsPerQuarterNote(), 400000u);
    // Setting the quarter-note length by hand must also refresh BPM, here from 150 to 60, so the
    // two never disagree.
    song.MicroSecondsPerQuarterNote(1000000);
    EXPECT_EQ(song.BPM, 60u);
}

TEST(BinaryContentFile, WithoutTempoEventsPlaysAtOneHundredTwentyBeatsAMinute) {
    MidiBytes midi(0, 100);
    midi.Track().NoteOn(0, 0, 60).NoteOn(300, 0, 62).End();
    BinaryContentFile file = Load(midi.Bytes());
    EXPECT_EQ(file.BPM, 120u);
    // The default quarter note is 500000 microseconds, so 300 ticks at 100 a quarter are three
    // quarters, or 1.5 s.
    EXPECT_DOUBLE_EQ(NoteOns(file)[1].seconds, 1.5);
}

TEST(BinaryContentFile, RunningStatusRepeatsTheLastChannelStatus) {
    MidiBytes midi(0, 480);
    midi.Track()
        .Event(0, {0x91, 60, 100})
        .Event(10, {62, 90})
        .Event(10, {60, 0})  // note-on without velocity: the note ends
        .Meta(0, 0x01, "between")
        .Event(10, {64, 80})  // running status goes on after a meta event
        .Event(10, {0xC2, 5})
        .Event(10, {7})  // one data byte for a program change
        .Event(10, {0xB3, 7, 100})
        .Event(10, {10, 64})
        .End();
    BinaryContentFile file = Load(midi.Bytes());
    const auto& events = file.Tracks()[0].midiEvents;
    // Nine events are listed below and the tenth is the end-of-track meta event. Being fatal, the
    // check also keeps the indexing in the loop within bounds.
    ASSERT_EQ(events.size(), 10u);
    struct Expected {
        ChannelEvent kind;
        int channel, parameter1, parameter2;
        std::uint64_t tick;
    };
    // Ticks are running sums of the deltas. A note-on with velocity 0 is expected as Note_Off, and
    // a meta event carries channel 0 and its type byte in parameter1.
    const Expected expected[] = {
        {ChannelEvent::Note_On, 1, 60, 100, 0},      {ChannelEvent::Note_On, 1, 62, 90, 10},
        {ChannelEvent::Note_Off, 1, 60, 0, 20},      {ChannelEvent::None, 0, 0x01, 0, 20},
        {ChannelEvent::Note_On, 1, 64, 80, 30},      {ChannelEvent::Program_Change, 2, 5, 0, 40},
        {ChannelEvent::Program_Change, 2, 7, 0, 50}, {ChannelEvent::Controller, 3, 7, 100, 60},
        {ChannelEvent::Controller, 3, 10, 64, 70},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].midiChannelEvent, expected[i].kind);
        EXPECT_EQ(events[i].channel, expected[i].channel);
        EXPECT_EQ(events[i].parameter1, expected[i].parameter1);
        EXPECT_EQ(events[i].parameter2, expected[i].parameter2);
        EXPECT_EQ(events[i].deltaTimeFromStart, expected[i].tick);
    }
    // Notes 60, 62 and 64 count; the zero-velocity event does not.
    EXPECT_EQ(file.Tracks()[0].notesPlayed, 3u);
    EXPECT_EQ(file.Tracks()[0].programs, (std::vector<std::uint8_t>{5, 7}));
}

struct SmpteCase {
    std::uint16_t division;
    std::uint32_t tick;
    double seconds;
};

class SmpteTimes : public testing::TestWithParam<SmpteCase> {};

TEST_P(SmpteTimes, TicksAreFramesAndTempoDoesNotApply) {
    const SmpteCase c = GetParam();
    MidiBytes midi(1, c.division);
    // Both tempos would change the result if they were applied. With a frame-based division,
    // seconds depend only on the frame rate and the ticks per frame.
    midi.Track().Tempo(0, 250000).Tempo(5, 2000000).End();
    midi.Track().NoteOn(c.tick, 0, 60).End();
    BinaryContentFile file = Load(midi.Bytes());
    EXPECT_EQ(file.MidiHeader().TimeFormat, BinaryContentHelper::MidiTimeFormat::FamesPerSecond);
    EXPECT_NEAR(NoteOns(file).at(0).seconds, c.seconds, 1e-9);
}

// The high byte of the division is the negative frame rate and the low byte the ticks per frame.
// 0xE728 is -25 and 40, so 1000 ticks a second, and tick 500 falls at 0.5 s. A rate byte of -29
// means 30000/1001 frames a second, so tick 2997 falls at 2997 x 1001 / 3,000,000 = 0.999999 s,
// not at the 1.033 s that a plain 29 would give.
INSTANTIATE_TEST_SUITE_P(FrameRates, SmpteTimes,
                         testing::Values(SmpteCase{0xE728, 500, 0.5},  // 25 fps x 40
                                         SmpteCase{0xE728, 1500, 1.5},
                                         SmpteCase{0xE850, 2400, 1.25},        // 24 fps x 80
                                         SmpteCase{0xE264, 3000, 1.0},         // 30 fps x 100
                                         SmpteCase{0xE364, 2997, 0.999999}));  // 29.97 fps x 100

TEST(BinaryContentFile, FormatZeroAndFormatOneReadToTheSameNotes) {
    MidiBytes single(0, 240);
    single.Track()
        .Tempo(0, 600000)
        .NoteOn(0, 0, 60)
        .NoteOn(120, 1, 48)
        .NoteOff(120, 0, 60)
        .Tempo(0, 300000)
        .NoteOn(0, 0, 64)
        .NoteOn(0, 1, 52)
        .NoteOn(240, 0, 67)
        .End();
    MidiBytes multi(1, 240);
    multi.Track().Tempo(0, 600000).Tempo(240, 300000).End();
    multi.Track().NoteOn(0, 0, 60).NoteOff(240, 0, 60).NoteOn(0, 0, 64).NoteOn(240, 0, 67).End();
    // Note 52 falls on tick 240 together with note 64 of the track before. The merge must put 64
    // first to match the order written in the single track.
    multi.Track().NoteOn(120, 1, 48).NoteOn(120, 1, 52).End();

    BinaryContentFile one = Load(single.Bytes());
    BinaryContentFile many = Load(multi.Bytes());
    const auto a = NoteOns(one);
    const auto b = NoteOns(many);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].parameter1, b[i].parameter1);
        EXPECT_EQ(a[i].channel, b[i].channel);
        EXPECT_DOUBLE_EQ(a[i].seconds, b[i].seconds);
    }
    // One quarter at 600000 microseconds, then one at 300000, since the tempo changes at tick 240.
    EXPECT_DOUBLE_EQ(a[4].seconds, 0.6 + 0.3);
}

// Format 2 tracks are independent sequences, so the one-second quarter of the first track must not
// leak into the second, which falls back to the default of 0.5 s.
TEST(BinaryContentFile, FormatTwoTracksKeepTheirOwnTempo) {
    MidiBytes midi(2, 480);
    midi.Track().Tempo(0, 1000000).NoteOn(480, 0, 60).End();
    midi.Track().NoteOn(480, 0, 60).End();
    BinaryContentFile file = Load(midi.Bytes());
    EXPECT_DOUBLE_EQ(file.Tracks()[0].midiEvents[1].seconds, 1.0);
    EXPECT_DOUBLE_EQ(file.Tracks()[1].midiEvents[0].seconds, 0.5);
}

TEST(BinaryContentFile, SkipsChunksOfOtherKinds) {
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).End();
    midi.Track().NoteOn(480, 0, 60).End();
    std::vector<std::uint8_t> bytes = midi.Bytes();
    const std::vector<std::uint8_t> alien{'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3};
    // Offset 14 is just after the header chunk: 8 bytes of id and length plus 6 of data. The
    // inserted chunk declares its 3 data bytes, which lets the reader step over it, and it must
    // not count toward the two tracks announced.
    bytes.insert(bytes.begin() + 14, alien.begin(), alien.end());
    BinaryContentFile file = Load(bytes);
    ASSERT_EQ(file.Tracks().size(), 2u);
    EXPECT_DOUBLE_EQ(NoteOns(file)[0].seconds, 0.5);
}

TEST(BinaryContentFile, KeepsTheTextsAndProgramsOfEachTrack) {
    MidiBytes midi(1, 480);
    midi.Track()
        .Name(0, "Piano")
        .Name(0, "second name")
        .Meta(0, 0x05, "la")
        .Meta(10, 0x05, "lo")
        .Meta(0, 0x06, "Verse")
        .Event(0, {0xC0, 3})
        .Event(0, {0xC9, 25})
        .Event(0, {0xC0, 3})
        .NoteOn(5, 0, 60)
        .NoteOn(0, 0, 61, 0)
        .End(85);
    BinaryContentFile file = Load(midi.Bytes());
    const BinaryContentTrack& track = file.Tracks()[0];
    // The first name wins, while lyrics are gathered and joined with a newline.
    EXPECT_EQ(track.trackName, "Piano");
    EXPECT_EQ(track.lyricText, "la\nlo");
    EXPECT_EQ(track.markerText, "Verse");
    // Program 3 is sent twice but listed once. Program 25 arrives on channel 9 (status 0xC9), the
    // percussion channel counting from 0, so it goes to the drum list instead.
    EXPECT_EQ(track.programs, std::vector<std::uint8_t>{3});
    EXPECT_EQ(track.drumPrograms, std::vector<std::uint8_t>{25});
    EXPECT_EQ(track.notesPlayed, 1u);
    // The length runs to the end-of-track event, not the last note: 10 + 5 + 85 ticks.
    EXPECT_EQ(track.totalTime, 100u);
    EXPECT_EQ(track.midiEvents[0].midiMetaEvent, MetaEvent::Sequence_Or_Track_Name);
    EXPECT_EQ(
        std::string(track.midiEvents[0].Parameters.begin(), track.midiEvents[0].Parameters.end()),
        "Piano");
}

TEST(BinaryContentFile, CombinedTrackMergesInTimeOrderWithOneEnd) {
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).NoteOn(100, 0, 50).NoteOn(200, 0, 51).End(50);
    midi.Track().NoteOn(100, 1, 60).NoteOn(50, 1, 61).End(400);
    BinaryContentFile file = Load(midi.Bytes());
    file.CombineTracks();
    const auto& events = file.CombinedTrack().midiEvents;
    std::vector<std::uint64_t> ticks;
    std::vector<std::uint32_t> deltas;
    for (const auto& event : events) {
        ticks.push_back(event.deltaTimeFromStart);
        deltas.push_back(event.deltaTime);
    }
    // The tracks end at ticks 350 and 550. Only one end event survives, at the later tick, so 350
    // is absent. The deltas must be recomputed between merged neighbours, as the original ones
    // counted from the previous event of the same track.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{0, 100, 100, 150, 300, 550}));
    EXPECT_EQ(deltas, (std::vector<std::uint32_t>{0, 100, 0, 50, 150, 250}));
    // Events on one tick keep their track order.
    EXPECT_EQ(events[1].parameter1, 50);
    EXPECT_EQ(events[2].parameter1, 60);
    EXPECT_EQ(events.back().midiMetaEvent, MetaEvent::End_of_Track);
    EXPECT_EQ(file.CombinedTrack().notesPlayed, 4u);
    EXPECT_EQ(file.CombinedTrack().totalTime, 550u);
}

TEST(BinaryContentFile, FindsEventsOfAKindInTracksOrMerged) {
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).NoteOn(480, 0, 70).Tempo(0, 400000).End();
    midi.Track().NoteOn(240, 1, 60).End();
    BinaryContentFile file = Load(midi.Bytes());

    const auto original = file.getAllMidiEventsofType(ChannelEvent::Note_On, MetaEvent::None, true);
    ASSERT_EQ(original.size(), 2u);
    EXPECT_EQ(original[0].parameter1, 70);  // track order

    // The two kinds are alternatives: an event is returned if it matches either. That gives the
    // tempo at 0, note 60 at 240, then note 70 and the second tempo at 480, in their track order.
    const auto merged = file.getAllMidiEventsofType(ChannelEvent::Note_On, MetaEvent::Tempo, false);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[1].parameter1, 60);  // time order
    EXPECT_EQ(merged[3].midiMetaEvent, MetaEvent::Tempo);

    // None means that nothing is wanted of that sort. It must not match literally, or each meta
    // event, whose channel kind is None, would come back.
    EXPECT_TRUE(file.getAllMidiEventsofType(ChannelEvent::None, MetaEvent::None, true).empty());
    EXPECT_EQ(BinaryContentFile::GetChannel(0x9C), 12);
}

struct VlqCase {
    std::vector<std::uint8_t> bytes;
    std::size_t index;
    std::uint32_t value;
    int length;  // 0: no number there
};

class ReadDeltaTime : public testing::TestWithParam<VlqCase> {};

TEST_P(ReadDeltaTime, ReadsUpToFourBytes) {
    const VlqCase& c = GetParam();
    // Starts at a value no case expects, so a reader that leaves length unset is caught.
    int length = -1;
    EXPECT_EQ(BinaryContentFile::ReadDeltaTime(c.bytes, c.index, length), c.value);
    EXPECT_EQ(length, c.length);
}

// Each byte adds seven bits, and a set top bit says that another byte follows: 0x81 0x00 is 1 x
// 128 + 0 = 128. Four bytes hold at most 28 bits, hence 0x0FFFFFFF as the largest value. A failed
// read gives length 0, which is what separates it from a genuine value of 0, whose length is 1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadDeltaTime,
    testing::Values(VlqCase{{0x00}, 0, 0, 1}, VlqCase{{0x7F}, 0, 127, 1},
                    VlqCase{{0x81, 0x00}, 0, 128, 2}, VlqCase{{0xC0, 0x00}, 0, 8192, 2},
                    VlqCase{{0xFF, 0xFF, 0x7F}, 0, 0x1FFFFF, 3},
                    VlqCase{{0x81, 0x80, 0x80, 0x00}, 0, 0x200000, 4},
                    VlqCase{{0xFF, 0xFF, 0xFF, 0x7F}, 0, 0x0FFFFFFF, 4},
                    VlqCase{{0x00, 0x05}, 1, 5, 1},
                    VlqCase{{0x80, 0x80, 0x80, 0x80, 0x00}, 0, 0, 0},  // five bytes
                    VlqCase{{0x81}, 0, 0, 0},                          // cut short
                    VlqCase{{0x05}, 1, 0, 0}));                        // nothing left

// A well-formed song to damage: the cases below overwrite or cut its bytes.
std::vector<std::uint8_t> SmallSong() {
    MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).End();
    midi.Track().NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
    return midi.Bytes();
}

// Overwrites in place and never grows the song, so the patch must fit within it. Offsets used
// below are 4 for the header length, 8 for the format, 10 for the track count, 12 for the division
// and 18 for the length of the first track chunk.
std::vector<std::uint8_t> Patched(std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> song = SmallSong();
    std::copy(bytes.begin(), bytes.end(), song.begin() + static_cast<std::ptrdiff_t>(at));
    return song;
}

// The body is written as given, so a case that should fail for another reason has to supply its
// own FF 2F 00 at the end.
std::vector<std::uint8_t> OneTrack(std::initializer_list<std::uint8_t> body, int format = 0,
                                   std::uint16_t division = 480) {
    MidiBytes midi(format, division);
    midi.Track().Raw(body);
    return midi.Bytes();
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a part of the reason given
};

// Gives each case a readable name in the test output instead of a number. gtest requires these
// names to be unique and made of letters, digits or underscores.
std::string CaseName(const testing::TestParamInfo<BadFile>& info) {
    return info.param.name;
}

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRejectedWithAReasonAndLeaveNothing) {
    BinaryContentFile file;
    EXPECT_FALSE(file.loadStream(GetParam().bytes));
    // Looks for a fragment, so the wording around it can change freely, but the fragment shows
    // that the file was refused for the intended reason and not by some other check.
    EXPECT_NE(file.LoadError().find(GetParam().reason), std::string::npos) << file.LoadError();
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_TRUE(file.Tracks().empty());
}

const std::vector<std::uint8_t> EndOfTrack{0xFF, 0x2F, 0x00};

// Each entry aims at one check. For instance, 0xE9 is -23, a rate outside the supported ones, and
// the sysex length 8F FF FF 7F decodes to 33,554,431 bytes in a tiny track. The last entry has one
// tick per quarter, the slowest tempo of 16.78 s and a delta of 268,435,455 ticks, which comes to
// about 4.5 billion seconds.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadFiles,
    testing::Values(
        BadFile{"Empty", {}, "no MThd"},
        BadFile{"Garbage",
                {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
                "no MThd"},
        BadFile{"HeaderLengthSeven", Patched(4, {0, 0, 0, 7}), "header length 7"},
        BadFile{"HeaderCut", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "header is truncated"},
        BadFile{"FormatThree", Patched(8, {0, 3}), "unknown MIDI format 3"},
        BadFile{"NoTracks", Patched(10, {0, 0}), "no tracks"},
        BadFile{"FormatZeroWithTwoTracks", Patched(8, {0, 0}), "format 0 with 2 tracks"},
        BadFile{"DivisionZero", Patched(12, {0, 0}), "division of 0"},
        BadFile{"SmpteUnknownRate", Patched(12, {0xE9, 10}), "frame rate 23"},
        BadFile{"SmpteNoTicks", Patched(12, {0xE7, 0}), "0 ticks a frame"},
        BadFile{"MoreTracksAnnounced", Patched(10, {0, 3}), "announces 3 tracks"},
        BadFile{"ChunkPastTheEnd", Patched(18, {0, 0, 1, 0}), "past the end of the file"},
        BadFile{"TrackCutInsideAMessage", OneTrack({0x00, 0x90, 0x3C}), "inside a channel message"},
        BadFile{"TrackCutAfterADelta", OneTrack({0x00, 0x90, 0x3C, 0x40, 0x00}), "inside an event"},
        BadFile{"NoEndOfTrack", OneTrack({0x00, 0x90, 0x3C, 0x40}), "no end-of-track"},
        BadFile{"DeltaOverFourBytes",
                OneTrack({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
                "bad delta time"},
        BadFile{"RunningStatusFirst", OneTrack({0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
                "running status with no status"},
        BadFile{"SysexLongerThanTrack",
                OneTrack({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0xFF, 0x2F, 0x00}),
                "system-exclusive event longer"},
        BadFile{"MetaLongerThanTrack",
                OneTrack({0x00, 0xFF, 0x01, 0x7F, 'a', 0x00, 0xFF, 0x2F, 0x00}),
                "meta event longer"},
        BadFile{"MetaLengthCut", OneTrack({0x00, 0xFF, 0x01, 0x81}), "bad length of a meta"},
        BadFile{"MetaTypeCut", OneTrack({0x00, 0xFF}), "inside a meta event"},
        BadFile{"TempoOfTwoBytes",
                OneTrack({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00}),
                "length other than 3"},
        BadFile{"TempoZero", OneTrack({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}),
                "tempo of 0"},
        BadFile{"DataByteOver127", OneTrack({0x00, 0x90, 0x3C, 0x80, 0x00, 0xFF, 0x2F, 0x00}),
                "data byte over 127"},
        BadFile{"SystemRealTimeInATrack", OneTrack({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}),
                "unexpected status"},
        BadFile{"DeltaTimesPastTheLongestSong",
                OneTrack({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90,
                          0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00},
                         0, 1),
                "past the longest song"}),
    CaseName);

TEST(BinaryContentFile, AFailedLoadForgetsTheSongBefore) {
    BinaryContentFile file = Load(SmallSong());
    ASSERT_EQ(file.Tracks().size(), 2u);
    // The header now announces three tracks while two are present. The same object is reused, so
    // tracks from the first load would show if they were kept.
    EXPECT_FALSE(file.loadStream(Patched(10, {0, 3})));
    EXPECT_TRUE(file.Tracks().empty());
    EXPECT_EQ(file.BPM, 120u);
}

TEST(BinaryContentFile, ManyLargeDeltasAddUpWithoutWrapping) {
    // Sixteen deltas of 2^28 - 1 ticks overflow 32 bits but not the reader's tick count.
    MidiBytes midi(0, 0x7FFF);
    // One microsecond a quarter with 32767 ticks to the quarter keeps the whole song near 0.13 s,
    // so the huge tick counts are not refused for the length of the song.
    midi.Track().Tempo(0, 1);
    for (int i = 0; i < 16; ++i) {
        midi.NoteOn(0x0FFFFFFF, 0, 60);
    }
    midi.End();
    BinaryContentFile file = Load(midi.Bytes());
    const auto notes = NoteOns(file);
    ASSERT_EQ(notes.size(), 16u);
    EXPECT_EQ(notes.back().deltaTimeFromStart, 16ull * 0x0FFFFFFF);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // Neighbouring notes are about 8.2 ms apart. A tick count that wrapped would make a later
        // note fall before an earlier one.
        EXPECT_GT(notes[i].seconds, notes[i - 1].seconds);
    }
}

}  // namespace
}  // namespace vt
