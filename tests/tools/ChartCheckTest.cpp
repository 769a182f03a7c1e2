#include "tools/ChartCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/ContentNoteGenerator.h"
#include "tools/ChartMaker.h"
#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"

namespace vt {
namespace {

// A piano song with a chart made by hand: two notes a second apart in every tab but `thin`,
// which has one (no tab is thin when it is out of range).
std::vector<std::uint8_t> ChartedBy(std::size_t thin) {
    MidiTrackWriter piano;
    piano.Meta(0, 0x51, std::string("\x07\xA1\x20", 3));  // 120 beats a minute
    piano.NoteOn(0, 0, 60, 100);
    piano.NoteOff(960, 0, 60);
    MidiTrackWriter chart;
    chart.Meta(0, 0x03, std::string(ContentNoteGenerator::ChartTrackName));
    for (std::size_t tab = 0; tab < ContentNoteGenerator::lowestNotes.size(); ++tab) {
        const std::uint8_t note = ContentNoteGenerator::lowestNotes[tab];
        chart.NoteOn(0, ChartMaker::ChartChannel, note, 80);
        chart.NoteOff(120, ChartMaker::ChartChannel, note);
        if (tab != thin) {
            chart.NoteOn(960, ChartMaker::ChartChannel, note, 80);
            chart.NoteOff(1080, ChartMaker::ChartChannel, note);
        }
    }
    MidiChunks song;
    song.AddTrack(piano.Finish(1080));
    song.AddTrack(chart.Finish(1080));
    return song.Join();
}

TEST(ChartCheck, ASongWithTwoNotesInEveryTabIsPlayable) {
    std::string error;
    EXPECT_TRUE(ChartCheck::Playable(ChartedBy(99), error)) << error;
    EXPECT_TRUE(error.empty()) << error;
}

class ChartCheckThinTab : public ::testing::TestWithParam<NoteTab> {};

// The game plays one tab today and may offer any later: a thin one refuses the song, whichever.
TEST_P(ChartCheckThinTab, RefusesTheSongAndNamesTheTab) {
    std::string error;
    EXPECT_FALSE(ChartCheck::Playable(ChartedBy(static_cast<std::size_t>(GetParam())), error));
    EXPECT_NE(error.find(std::string("the ") + ContentNoteGenerator::TabName(GetParam()) +
                         " chart has 1 notes"),
              std::string::npos)
        << error;
}

INSTANTIATE_TEST_SUITE_P(Tabs, ChartCheckThinTab,
                         ::testing::Values(NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium,
                                           NoteTab::Hard, NoteTab::Expert),
                         [](const auto& info) {
                             return std::string(ContentNoteGenerator::TabName(info.param));
                         });

TEST(ChartCheck, AFileThatIsNoMidiFileIsRefusedWithTheReadersReason) {
    const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'};
    std::string error;
    EXPECT_FALSE(ChartCheck::Playable(text, error));
    EXPECT_NE(error.find("not a MIDI file"), std::string::npos) << error;
}

}  // namespace
}  // namespace vt
