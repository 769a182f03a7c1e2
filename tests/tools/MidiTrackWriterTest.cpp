/*
 * Builds tracks with MidiTrackWriter and wraps them in MidiChunks. The writer tests load the
 * joined bytes with BinaryContentFile, so the order and timing they check are what a reader gets
 * back. The chunk tests edit a song's chunk list and check where tracks land among chunks of
 * another tag.
 */
#include "tools/MidiTrackWriter.h"

#include <gtest/gtest.h>

#include "content/BinaryContentFile.h"
#include "tools/MidiChunks.h"

namespace vt {
namespace {

using ChannelEvent = BinaryContentHelper::MidiChannelEvent;

BinaryContentFile ReadBack(const MidiTrackWriter& writer, std::uint64_t end,
                           std::uint16_t division = 480) {
    MidiChunks song;
    song.format = 0;
    song.division = division;
    song.AddTrack(writer.Finish(end));
    BinaryContentFile file;
    EXPECT_TRUE(file.loadStream(song.Join())) << file.LoadError();
    return file;
}

TEST(MidiTrackWriter, LaysEventsOutByTickWithNoteOffsFirst) {
    MidiTrackWriter writer;
    writer.NoteOn(480, 3, 62, 90);
    writer.NoteOff(480, 3, 60);  // the same tick: the note before ends first
    writer.NoteOn(0, 3, 60, 100);
    writer.Meta(0, 0x03, "name");
    const BinaryContentFile file = ReadBack(writer, 960);
    const auto& events = file.Tracks()[0].midiEvents;
    // The name, three notes and the end of track. The name was added last but comes first, ahead
    // of the note on its tick, and the closing event stands at the 960 given to Finish.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(file.Tracks()[0].trackName, "name");
    EXPECT_EQ(events[1].midiChannelEvent, ChannelEvent::Note_On);
    EXPECT_EQ(events[2].midiChannelEvent, ChannelEvent::Note_Off);
    EXPECT_EQ(events[3].midiChannelEvent, ChannelEvent::Note_On);
    EXPECT_EQ(events[3].deltaTimeFromStart, 480u);
    EXPECT_EQ(events[3].channel, 3);
    EXPECT_EQ(events[4].deltaTimeFromStart, 960u);
}

TEST(MidiTrackWriter, SpreadsAGapTooLongForOneDeltaOverEmptyTexts) {
    MidiTrackWriter writer;
    // 0x0FFFFFFF is the largest delta a MIDI file can hold. The gap of 536870915 ticks therefore
    // takes two empty texts of the full delta each, then the note with a delta of 5, which puts
    // the note at index 2 and the end of track at index 3.
    const std::uint64_t far = 0x0FFFFFFFull * 2 + 5;
    writer.NoteOn(far, 0, 60, 100);
    const BinaryContentFile file = ReadBack(writer, far, 0x7FFF);
    const auto& events = file.Tracks()[0].midiEvents;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].midiChannelEvent, ChannelEvent::Note_On);
    EXPECT_EQ(events[2].deltaTimeFromStart, far);
}

TEST(MidiChunks, RemovesAndAddsTracksAmongOtherChunks) {
    MidiTrackWriter one;
    one.Meta(0, 0x03, "one");
    MidiTrackWriter two;
    two.Meta(0, 0x03, "two");
    MidiChunks song;
    song.AddTrack(one.Finish(0));
    song.chunks.push_back({"XTRA", {1, 2, 3}});
    song.AddTrack(two.Finish(0));
    std::string error;
    auto again = MidiChunks::Split(song.Join(), error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->chunks.size(), 3u);
    // The index counts tracks, not chunks: track 1 is the third chunk, so "two" goes and XTRA
    // stays at chunk 1.
    again->RemoveTrack(1);
    ASSERT_EQ(again->TrackCount(), 1u);
    EXPECT_EQ(again->chunks[1].tag, "XTRA");
    BinaryContentFile file;
    ASSERT_TRUE(file.loadStream(again->Join())) << file.LoadError();
    EXPECT_EQ(file.Tracks()[0].trackName, "one");

    std::vector<std::uint8_t> cut = song.Join();
    // The last chunk now declares two bytes more than are left, which Split must refuse.
    cut.resize(cut.size() - 2);
    EXPECT_FALSE(MidiChunks::Split(cut, error));
}

// A track put at a position among the tracks goes before the track that held it, past any other
// chunk; past the last track it goes last.
TEST(MidiChunks, InsertsATrackAtItsPlaceAmongTheTracks) {
    MidiChunks song;
    song.AddTrack({1});
    song.chunks.push_back({"XTRA", {9}});
    song.AddTrack({2});
    // From 1, XTRA, 2 this gives 1, XTRA, 3, 2. Index 0 then puts 4 in front, and 7, past the four
    // tracks, puts 5 at the end.
    song.InsertTrack(1, {3});
    song.InsertTrack(0, {4});
    song.InsertTrack(7, {5});
    std::vector<std::string> order;
    for (const MidiChunks::Chunk& chunk : song.chunks) {
        order.push_back(chunk.tag + " " + std::to_string(chunk.body.front()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"MTrk 4", "MTrk 1", "XTRA 9", "MTrk 3", "MTrk 2",
                                               "MTrk 5"}));
}

}  // namespace
}  // namespace vt
