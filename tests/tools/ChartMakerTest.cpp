/*
 * Charts songs with ChartMaker::ChartMidi, reads the charts back through the reader, and measures
 * their notes against the music they came from. The PackagedSongs cases share what SetUp leaves:
 * the song's bytes, the charted bytes, and the onset times of the uncharted song, which serve as
 * the yardstick. The later tests write small songs with MidiTrackWriter and MidiChunks, so that
 * exact times and counts can be worked out by hand. Charting a charted file again must give the
 * same bytes, and input that cannot be charted must give no result and a reason in the error text.
 */
#include "tools/ChartMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/PerfectLine.h"
#include "foundations/Config.h"
#include "tools/ChartLanes.h"
#include "tools/MusicOnsets.h"
#include "tools/SongFiles.h"

namespace vt {
namespace {

// The order runs from sparse to dense: the density test compares each tab with the entry before
// it, so reordering the list would break that test.
constexpr NoteTab AllTabs[] = {NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium, NoteTab::Hard,
                               NoteTab::Expert};

std::vector<float> Times(const std::vector<NoteData>& notes) {
    std::vector<float> times;
    for (const NoteData& note : notes) {
        times.push_back(note.timeAppear);
    }
    return times;
}

// Each packaged song, charted once for all its cases.
class PackagedSongs : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        source = test::PackagedSong(GetParam());
        ASSERT_FALSE(source.empty()) << GetParam();
        std::string error;
        auto result = ChartMaker::ChartMidi(source, error);
        ASSERT_TRUE(result) << error;
        charted = std::move(*result);
        BinaryContentFile song;
        ASSERT_TRUE(song.loadStream(source));
        // The onsets come from the source and not from the charted file, so the chart is judged
        // against music it had no part in.
        for (const MusicOnsets::Onset& onset : MusicOnsets::Of(song)) {
            onsets.push_back(onset.seconds);
        }
    }

    // Whether some onset of the music starts in (from, to].
    bool OnsetBetween(double from, double to) const {
        // The slack of 1e-6 keeps an onset at `from` out and one at `to` in despite rounding: for
        // (1.0, 1.5] the search starts above 1.000001, and an onset at 1.5 still counts.
        const auto after = std::upper_bound(onsets.begin(), onsets.end(), from + 1e-6);
        return after != onsets.end() && *after <= to + 1e-6;
    }

    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> charted;
    // In ascending order: the binary searches in OnsetBetween and in the onset test rely on it.
    std::vector<double> onsets;
};

TEST_P(PackagedSongs, EasyHasAboutTwoNotesASecondNeverCloserThanAQuarterSecond) {
    const std::vector<float> times = Times(test::ChartNotes(charted, NoteTab::Easy));
    ASSERT_GE(times.size(), 2u);
    // The rate counts gaps and not notes: five notes from 0 to 2 s have four gaps, which makes 2 a
    // second. The check for two notes above keeps the subtraction from wrapping.
    const double rate = (times.size() - 1) / (times.back() - times.front());
    EXPECT_GE(rate, 1.5);
    EXPECT_LE(rate, 3.0);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.25) << "note " << i;
    }
}

// Each tab is a chart of its own: a tenth denser than the tab before it at least, no denser than
// its notes a second, never closer than its shortest gap.
TEST_P(PackagedSongs, EachTabIsDenserThanTheOneBeforeWithinItsRule) {
    std::vector<float> before;
    for (NoteTab tab : AllTabs) {
        const auto index = static_cast<std::size_t>(tab);
        const std::vector<float> times = Times(test::ChartNotes(charted, tab));
        ASSERT_GE(times.size(), 2u);
        if (!before.empty()) {
            // Whole-number division rounds the bound down: after a tab of 125 notes, 125 * 11 / 10
            // asks for 137 and not 137.5.
            EXPECT_GE(times.size(), before.size() * 11 / 10) << "tab " << index;
        }
        const double rate = (times.size() - 1) / (times.back() - times.front());
        // A tab with no positive figure in NotesPerSecond has no ceiling to check; its spacing
        // still limits it below.
        if (ChartMaker::NotesPerSecond[index] > 0) {
            EXPECT_LE(rate, ChartMaker::NotesPerSecond[index] + 0.01) << "tab " << index;
        }
        for (std::size_t i = 1; i < times.size(); ++i) {
            ASSERT_GE(times[i] - times[i - 1], ChartMaker::Spacings[index].shortest - 1e-4)
                << "tab " << index << " note " << i;
        }
        before = times;
    }
}

TEST_P(PackagedSongs, EveryChartNoteIsAnOnsetOfTheMusicFromStartToEnd) {
    for (NoteTab tab : AllTabs) {
        const std::vector<float> times = Times(test::ChartNotes(charted, tab));
        ASSERT_GE(times.size(), 2u);
        EXPECT_FLOAT_EQ(times.front(), static_cast<float>(onsets.front()));
        const double longest = ChartMaker::Spacings[static_cast<std::size_t>(tab)].longest;
        // The last note may stop short of the last onset by the tab's longest gap at the most, so
        // a chart that ends in mid-song fails.
        EXPECT_GE(times.back(), onsets.back() - longest - 1e-4);
        for (float time : times) {
            // The search starts 1e-4 early because a float time can land just past its onset: a
            // note at 2.00005 s looks from 1.99995 and finds the onset at 2.0, where a search from
            // the note itself would skip to the next one.
            const auto near = std::lower_bound(onsets.begin(), onsets.end(), time - 1e-4);
            ASSERT_NE(near, onsets.end());
            EXPECT_NEAR(*near, time, 1e-4);
        }
    }
}

// Every tab gives each vehicle its lane, the one the chart maker chose, as the game's reader
// reads the chart, and on those lanes one line passes every vehicle perfectly, touching none, at
// a speed a person steers with keys.
TEST_P(PackagedSongs, EveryTabHasALineThatPassesEveryVehiclePerfectly) {
    BinaryContentFile song;
    ASSERT_TRUE(song.loadStream(source));
    const std::vector<MusicOnsets::Onset> music = MusicOnsets::Of(song);
    for (NoteTab tab : AllTabs) {
        SCOPED_TRACE(ContentNoteGenerator::TabName(tab));
        const std::vector<NoteData> notes = test::ChartNotes(charted, tab);
        // Made straight from the music without going through a file, so a lane lost or changed in
        // writing or reading the chart shows up as a difference from `notes`.
        const std::vector<ChartMaker::Note> made = ChartMaker::Chart(music, tab);
        ASSERT_EQ(notes.size(), made.size());
        for (size_t i = 0; i < notes.size(); ++i)
            ASSERT_EQ(notes[i].lane, made[i].lane) << "note " << i;
        ASSERT_GE(notes.size(), 2u);
        std::vector<double> beats;
        for (const NoteData& note : notes)
            beats.push_back(note.timeAppear);
        std::vector<PerfectLine::Vehicle> vehicles;
        std::vector<PerfectLine::Gate> gates;
        for (size_t i = 0; i < notes.size(); ++i) {
            // The lane is optional, so its presence is asserted before it is dereferenced; lane 0
            // is the centre, which a vehicle may not take.
            ASSERT_TRUE(notes[i].lane) << "note " << i;
            ASSERT_NE(*notes[i].lane, 0) << "note " << i;
            vehicles.push_back(
                PerfectLine::OnLane(beats[i], *notes[i].lane, ChartLanes::IsLarge(beats, i)));
            PerfectLine::Gate gate{beats[i], PerfectLine::PerfectPlaces(vehicles.back().x), {}};
            gate.costs.assign(gate.places.size(), 0.0f);
            gates.push_back(gate);
        }
        // The line sets out from place 0, Config::ObstacleMoveTime before the first beat, and has
        // that long to reach the first gate.
        const auto line = PerfectLine::Best(beats.front() - Config::ObstacleMoveTime, 0,
                                            ChartLanes::kSteering, gates, vehicles);
        ASSERT_TRUE(line);
        // A line can exist and still leave gates out, so finding one is not enough: ten gates need
        // ten legs, and nine would mean a vehicle passed less than perfectly.
        EXPECT_EQ(line->legs.size(), gates.size());
    }
}

TEST_P(PackagedSongs, GapsRunLongOnlyWhereTheMusicRests) {
    for (NoteTab tab : AllTabs) {
        const ChartMaker::Spacing spacing = ChartMaker::Spacings[static_cast<std::size_t>(tab)];
        const std::vector<float> times = Times(test::ChartNotes(charted, tab));
        for (std::size_t i = 1; i < times.size(); ++i) {
            const double gap = times[i] - times[i - 1];
            EXPECT_GE(gap, spacing.shortest - 1e-4);
            if (gap > spacing.longest + 1e-4) {
                // A long gap is excused when no onset could have held a note in between: with a
                // longest gap of 0.85 s and a shortest of 0.25 s, a note at 10 s needs the music
                // silent in (9.15, 9.75]. An onset later than 9.75 s does not count, as it is too
                // close to the note.
                EXPECT_FALSE(OnsetBetween(times[i] - spacing.longest, times[i] - spacing.shortest))
                    << "tab " << static_cast<int>(tab) << " at " << times[i];
            }
        }
    }
    // Where the music rests for longer than 0.85 s, so does the Easy chart.
    const std::vector<float> easy = Times(test::ChartNotes(charted, NoteTab::Easy));
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        if (onsets[i] - onsets[i - 1] > 0.85) {
            const auto inside = std::find_if(easy.begin(), easy.end(), [&](float t) {
                return t > onsets[i - 1] + 1e-4 && t < onsets[i] - 1e-4;
            });
            EXPECT_EQ(inside, easy.end()) << "rest at " << onsets[i - 1];
        }
    }
}

TEST_P(PackagedSongs, ChartingKeepsTheSongsTracksAndReplacesAnEarlierChart) {
    std::string error;
    const auto before = MidiChunks::Split(source, error);
    const auto after = MidiChunks::Split(charted, error);
    ASSERT_TRUE(before && after) << error;
    ASSERT_EQ(after->TrackCount(), before->TrackCount() + 1);
    // The bodies are compared by position, so the chart has to come after the song's own chunks;
    // put in front, it would shift them and fail the comparison.
    for (std::size_t i = 0; i < before->chunks.size(); ++i) {
        EXPECT_EQ(after->chunks[i].body, before->chunks[i].body) << "chunk " << i;
    }
    // Were the earlier chart kept, or its notes taken for music, the second result would differ
    // from the first.
    const auto again = ChartMaker::ChartMidi(charted, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, charted);
}

INSTANTIATE_TEST_SUITE_P(Songs, PackagedSongs, testing::ValuesIn(test::PackagedSongNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // hyphens of a song's name are replaced.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ChartMaker, ARestInTheMusicIsARestInTheChart) {
    // Eighth notes (0.25 s) up to 1.75 s, silence, eighth notes again from 6 s.
    std::vector<std::uint64_t> ticks;
    // With no tempo event the default of 120 beats a minute holds, and at 480 ticks a beat 240
    // ticks last 0.25 s. The first run ends with tick 1680, at 1.75 s, and the second starts with
    // tick 5760, at 6 s.
    for (std::uint64_t t = 0; t < 1920; t += 240) {
        ticks.push_back(t);
    }
    for (std::uint64_t t = 5760; t < 7680; t += 240) {
        ticks.push_back(t);
    }
    MidiTrackWriter track;
    for (std::uint64_t tick : ticks) {
        track.NoteOn(tick, 0, 64, 90);
        track.NoteOff(tick + 100, 0, 64);
    }
    MidiChunks song;
    song.format = 0;
    song.AddTrack(track.Finish(7680));
    std::string error;
    const auto charted = ChartMaker::ChartMidi(song.Join(), error);
    ASSERT_TRUE(charted) << error;
    const std::vector<float> times = Times(test::ChartNotes(*charted, NoteTab::Easy));
    // The threshold of 1.8 s lies inside the silence, so this is the first note after it. Both
    // ends are ruled out before `*after` and `after - 1` are read.
    const auto after = std::find_if(times.begin(), times.end(), [](float t) { return t > 1.8f; });
    ASSERT_NE(after, times.end());
    ASSERT_NE(after, times.begin());
    EXPECT_FLOAT_EQ(*after, 6.0f);  // the downbeat after the silence
    EXPECT_GE(*(after - 1), 1.25f);
    EXPECT_LE(*(after - 1), 1.75f);
}

// A minute of even eighth notes (0.25 s) at one loudness: Easy takes every other one, Expert
// every one (its shortest gap lets them all in, and its notes a second ask more), and Medium
// and Hard climb in even steps between the two, each a chart of its own.
TEST(ChartMaker, TheDenseTabsClimbEvenlyFromEasyToEveryOnsetTheMusicHas) {
    MidiTrackWriter track;
    for (std::uint64_t tick = 0; tick < 240 * 240; tick += 240) {
        track.NoteOn(tick, 0, 64, 90);
        track.NoteOff(tick + 100, 0, 64);
    }
    MidiChunks song;
    song.format = 0;
    song.AddTrack(track.Finish(240 * 240));
    std::string error;
    const auto charted = ChartMaker::ChartMidi(song.Join(), error);
    ASSERT_TRUE(charted) << error;
    const auto count = [&](NoteTab tab) {
        return static_cast<int>(test::ChartNotes(*charted, tab).size());
    };
    const int easy = count(NoteTab::Easy);
    EXPECT_EQ(easy, 120);
    EXPECT_EQ(count(NoteTab::Expert), 240);
    // Easy's 120 and Expert's 240 lie 120 apart, and a step is a third of that: Medium has 120 +
    // 40 and Hard 120 + 80.
    EXPECT_EQ(count(NoteTab::Medium), 160);
    EXPECT_EQ(count(NoteTab::Hard), 200);
}

TEST(ChartMaker, AFormatZeroSongBecomesFormatOneWithItsTrackUnchanged) {
    const std::vector<std::uint8_t> source = test::SmallSong({0, 480, 960, 1440, 1920});
    std::string error;
    const auto charted = ChartMaker::ChartMidi(source, error);
    ASSERT_TRUE(charted) << error;
    const auto chunks = MidiChunks::Split(*charted, error);
    ASSERT_TRUE(chunks);
    EXPECT_EQ(chunks->format, 1);
    ASSERT_EQ(chunks->TrackCount(), 2u);
    EXPECT_EQ(chunks->chunks[0].body, MidiChunks::Split(source, error)->chunks[0].body);
    const std::vector<NoteData> notes = test::ChartNotes(*charted, NoteTab::Easy);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_FLOAT_EQ(notes[4].timeAppear, 2.0f);
    EXPECT_EQ(notes[0].stringIndex, 0);  // the melody note is a C
    EXPECT_NEAR(notes[0].duration, 0.125, 1e-6);
}

// The note-on times of the song's own tracks (the chart aside), as the reader times them.
std::vector<double> MusicTimes(const std::vector<std::uint8_t>& midi) {
    BinaryContentFile song;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(song.loadStream(midi)) << song.LoadError();
    std::vector<double> times;
    for (const MusicOnsets::Onset& onset : MusicOnsets::Of(song)) {
        times.push_back(onset.seconds);
    }
    return times;
}

// An earlier chart may hold the song's tempo and meter (a chart made by hand on the conductor
// track), and a file charted by an older tool may hold two charts.
TEST(ChartMaker, ChartingAgainReplacesEveryEarlierChartAndKeepsTheTempoAndMeter) {
    const std::string chartName(ContentNoteGenerator::ChartTrackName);
    const std::uint8_t easy = ContentNoteGenerator::lowestNotes[1];
    MidiTrackWriter piano;
    // Seventeen beats, from tick 0 to 7680. The piano track carries no tempo, so its times depend
    // on the events in the hand-made chart below.
    for (std::uint64_t tick = 0; tick <= 7680; tick += 480) {
        piano.NoteOn(tick, 0, 64, 90);
        piano.NoteOff(tick + 200, 0, 64);
    }
    MidiTrackWriter handMade;
    handMade.Meta(0, 0x03, chartName);
    handMade.Meta(0, 0x51, std::string("\x0F\x42\x40", 3));      // 60 beats a minute
    handMade.Meta(0, 0x58, std::string("\x03\x02\x18\x08", 4));  // 3/4
    handMade.Meta(3840, 0x51, std::string("\x07\xA1\x20", 3));   // 120 from beat 8
    // These ticks lie off the piano's beats, as do those of the stale chart: tick 100 is 0.208 s
    // at 60 beats a minute. A note of either chart that survived would match no onset in the check
    // further down.
    handMade.NoteOn(100, ChartMaker::ChartChannel, easy, 80);
    handMade.NoteOn(300, ChartMaker::ChartChannel, easy, 80);
    MidiTrackWriter stale;
    stale.Meta(0, 0x03, chartName);
    stale.NoteOn(50, ChartMaker::ChartChannel, easy + 1, 80);
    stale.NoteOn(150, ChartMaker::ChartChannel, easy + 1, 80);
    MidiChunks file;
    file.AddTrack(piano.Finish(7880));
    file.AddTrack(handMade.Finish(7880));
    file.AddTrack(stale.Finish(7880));
    const std::vector<std::uint8_t> source = file.Join();

    std::string error;
    const auto charted = ChartMaker::ChartMidi(source, error);
    ASSERT_TRUE(charted) << error;
    // The times agree only if the tempo events outlive the track that held them: at the default
    // tempo the last beat would fall at 8 s and not at 12.
    EXPECT_EQ(MusicTimes(*charted), MusicTimes(source));
    BinaryContentFile song;
    ASSERT_TRUE(song.loadStream(*charted)) << song.LoadError();
    ASSERT_FALSE(song.Tracks().empty());
    EXPECT_EQ(song.Tracks().back().trackName, chartName);
    int charts = 0;
    int threeFour = 0;
    for (const BinaryContentTrack& track : song.Tracks()) {
        // A comparison adds 1 when it holds. Both totals must be exactly 1, so an old chart left
        // in place or a meter event written twice fails as surely as a missing one.
        charts += track.trackName == chartName;
        for (const BinaryContentEvent& event : track.midiEvents) {
            threeFour +=
                event.midiMetaEvent == BinaryContentHelper::MidiMetaEvent::Time_Signature &&
                event.Parameters.size() == 4 && event.Parameters[0] == 3;
        }
    }
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(threeFour, 1);
    // The new chart is the reader's, and every note of it an onset of the music: 8 s of beats
    // at 60, then 4 s at 120.
    const std::vector<float> times = Times(test::ChartNotes(*charted, NoteTab::Easy));
    ASSERT_GE(times.size(), 2u);
    const std::vector<double> music = MusicTimes(*charted);
    for (const float time : times) {
        EXPECT_TRUE(std::any_of(music.begin(), music.end(), [time](double onset) {
            return std::abs(onset - time) < 1e-4;
        })) << time;
    }
    EXPECT_NEAR(music.back(), 12.0, 1e-6);
    const auto again = ChartMaker::ChartMidi(*charted, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *charted);
}

struct Unchartable {
    const char* name;
    std::vector<std::uint8_t> midi;
    const char* reason;
};

class Unchartables : public testing::TestWithParam<Unchartable> {};

TEST_P(Unchartables, AreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(ChartMaker::ChartMidi(GetParam().midi, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The cases fail for different causes: too little music for a chart, a format the chart maker does
// not take, and bytes without the MThd that starts a MIDI file.
INSTANTIATE_TEST_SUITE_P(
    Songs, Unchartables,
    testing::Values(Unchartable{"OneNote", test::SmallSong({0}), "fewer than two notes"},
                    Unchartable{"FormatTwo", test::SmallSong({0, 480}, 2), "format 2"},
                    Unchartable{"NotMidi", {'R', 'I', 'F', 'F'}, "not a MIDI file"}),
    [](const testing::TestParamInfo<Unchartable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
