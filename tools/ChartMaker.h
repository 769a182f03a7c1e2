#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/NoteTab.h"
#include "tools/MusicOnsets.h"

namespace vt {

// The charting rule: which onsets of the music become the notes of each tab. Every note of a
// chart is an onset of the music, so it sounds in the audio rendered from the same file. The
// SupperEasy and Easy charts are each the path through the onsets, from the first to the last,
// that earns the most: each note earns its onset's weight (downbeats, loud and full chords
// first) and pays for every gap that strays from the tab's target spacing. Medium, Hard and
// Expert split the gaps of SupperEasy's chart, the longest first, at the strongest onsets, until
// they hold their notes a second, but no more than their step of an even ladder from Easy to the
// densest chart the music allows: every tab of a song is a chart of its own even where the music
// has few onsets. No gap is shorter than the tab's shortest spacing, or longer than its longest
// unless the music leaves no onset to split it with. Each note also gets the lane of its vehicle
// (ChartLanes), so that one line passes every vehicle of the tab perfectly. tools/README.md
// explains the rule for people.
class ChartMaker {
public:
    struct Spacing {
        double shortest;  // seconds
        double target;
        double longest;
    };

    struct Note {
        std::uint64_t tick = 0;
        std::uint64_t endTick = 0;
        double seconds = 0.0;
        std::uint8_t note =
            0;  // the chart note: the tab's lowest note plus the melody's pitch class
        std::uint8_t velocity = 0;
        int lane = 0;  // where its vehicle comes (ChartLanes), written as the note's key pressure
    };

    // Raise whenever the rule changes, so the build charts every song again.
    static constexpr int RuleVersion = 3;
    static constexpr std::uint8_t ChartChannel = 15;
    static constexpr std::string_view TimingTrackName = "tempo and meter";
    // Medium, Hard and Expert go by their notes a second, not by a target spacing: theirs is
    // written as one over the notes a second, for the reader.
    static constexpr std::array<Spacing, 5> Spacings{{
        {0.50, 0.80, 1.40},     // SupperEasy
        {0.30, 0.45, 0.85},     // Easy
        {0.18, 1 / 3.0, 0.75},  // Medium
        {0.15, 1 / 3.8, 0.60},  // Hard
        {0.12, 1 / 4.6, 0.50},  // Expert
    }};
    // Notes a second each tab holds at most, over the song from its first onset to its last;
    // 0: the tab keeps its target spacing instead.
    static constexpr std::array<double, 5> NotesPerSecond{0.0, 0.0, 3.0, 3.8, 4.6};

    static std::vector<Note> Chart(const std::vector<MusicOnsets::Onset>& onsets, NoteTab tab);
    // The chart track (every tab) for a song, as the body of a track chunk.
    static std::vector<std::uint8_t> ChartTrack(const BinaryContentFile& song);
    // The song with its chart: the song's own tracks byte for byte, every earlier chart left
    // out (tempo and time signature events on one kept, on a track of TimingTrackName in its
    // place), the new chart track last.
    static std::optional<std::vector<std::uint8_t>> ChartMidi(std::span<const std::uint8_t> midi,
                                                              std::string& error);
};

}  // namespace vt
