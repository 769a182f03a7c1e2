/*
 * Condenses a song's notes into onsets, moments at which one or more notes are struck together,
 * and weighs how strongly each stands out. Notes are gathered from the tracks other than the chart
 * track, sorted by tick and grouped by their distance in seconds. The time signatures give a bar
 * grid, and an onset's place on it is combined with its loudness and number of notes into the
 * weight.
 */
#include "tools/MusicOnsets.h"

#include <algorithm>
#include <array>
#include <map>

#include "content/ContentNoteGenerator.h"

namespace vt {

namespace {

using ChannelEvent = BinaryContentHelper::MidiChannelEvent;
using MetaEvent = BinaryContentHelper::MidiMetaEvent;

struct Struck {
    std::uint64_t tick;
    std::uint64_t endTick;
    double seconds;
    std::uint8_t note;
    std::uint8_t velocity;
};

// Every note-on of one track with the tick its note ends.
void CollectNotes(const BinaryContentTrack& track, std::vector<Struck>& notes) {
    // Notes of the same channel and pitch may overlap, so a key holds a queue of indices. Indices
    // stay valid while the notes vector grows, where pointers would not.
    std::map<int, std::vector<std::size_t>> open;  // channel * 128 + note -> notes still sounding
    for (const BinaryContentEvent& event : track.midiEvents) {
        const int key = event.channel * 128 + event.parameter1;
        if (event.midiChannelEvent == ChannelEvent::Note_On) {
            open[key].push_back(notes.size());
            // The end starts out equal to the start, so a note that never gets its note-off has
            // length zero.
            notes.push_back({event.deltaTimeFromStart, event.deltaTimeFromStart, event.seconds,
                             event.parameter1, event.parameter2});
        } else if (event.midiChannelEvent == ChannelEvent::Note_Off) {
            auto& sounding = open[key];
            if (!sounding.empty()) {
                // The note struck first is ended first. A note-off with nothing sounding is
                // ignored.
                notes[sounding.front()].endTick = event.deltaTimeFromStart;
                sounding.erase(sounding.begin());
            }
        }
    }
}

// The bar grid of one stretch of the song under one time signature.
struct Meter {
    std::uint64_t startTick;
    std::vector<std::uint64_t> levels;  // from the bar down to the finest subdivision, in ticks
};

// Signatures are read from all tracks, the chart track included. The result is sorted by start
// tick, has one entry per tick and begins at tick 0, which MetricWeight relies on.
std::vector<Meter> Meters(const BinaryContentFile& song) {
    const auto ticks =
        static_cast<std::uint64_t>(std::max(1, song.MidiHeader().deltaTicksPerQuarterNote));
    std::vector<std::pair<std::uint64_t, std::array<int, 2>>> signatures;
    for (const BinaryContentTrack& track : song.Tracks()) {
        for (const BinaryContentEvent& event : track.midiEvents) {
            if (event.midiMetaEvent == MetaEvent::Time_Signature && event.Parameters.size() >= 2 &&
                event.Parameters[0] > 0 && event.Parameters[1] <= 6) {
                signatures.push_back(
                    {event.deltaTimeFromStart, {event.Parameters[0], event.Parameters[1]}});
            }
        }
    }
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (signatures.empty() || signatures.front().first != 0) {
        // 4 beats with power 2 is 4/4, the denominator being stored as a power of two. It covers
        // the song up to its first signature.
        signatures.insert(signatures.begin(), {0, {4, 2}});
    }
    std::vector<Meter> meters;
    for (const auto& [tick, signature] : signatures) {
        const auto [beats, power] = signature;
        // A whole note is four quarters, shifted down by the denominator's power. At 480 ticks,
        // 6/8 (power 3) gives 1920 >> 3 = 240; the floor of 1 keeps the modulo in MetricWeight
        // from dividing by zero.
        const std::uint64_t beat = std::max<std::uint64_t>(1, ticks * 4 >> power);
        Meter meter{tick, {beat * static_cast<std::uint64_t>(beats)}};
        // Adds a level between bar and beat: groups of three for 6, 9 or 12 beats, else pairs for
        // even counts from 4 up. In 4/4 at 480 ticks the levels become 1920, 960, 480, 240, 120
        // and 60.
        if (beats > 3 && beats % 3 == 0) {
            meter.levels.push_back(beat * 3);
        } else if (beats > 2 && beats % 2 == 0) {
            meter.levels.push_back(beat * 2);
        }
        for (std::uint64_t level = beat; level > 0 && meter.levels.size() < 6; level /= 2) {
            meter.levels.push_back(level);
            // An odd level cannot be halved exactly, and a rounded one would drift off the grid.
            if (level % 2 != 0) {
                break;
            }
        }
        // When several signatures share a tick, the last one in track order wins.
        if (!meters.empty() && meters.back().startTick == tick) {
            meters.back() = std::move(meter);
        } else {
            meters.push_back(std::move(meter));
        }
    }
    return meters;
}

double MetricWeight(const std::vector<Meter>& meters, std::uint64_t tick) {
    auto meter = std::upper_bound(meters.begin(), meters.end(), tick,
                                  [](std::uint64_t t, const Meter& m) { return t < m.startTick; });
    // upper_bound finds the first meter starting after the tick, so the one before it is in force.
    // Stepping back is valid because the first meter starts at 0.
    --meter;
    const std::uint64_t offset = tick - meter->startTick;
    const std::size_t count = meter->levels.size();
    // Going from coarse to fine, the first level that divides the offset decides. With the six
    // levels of 4/4 at 480 ticks, the downbeat gets 6/6, offset 960 gets 5/6, offset 480 gets 4/6,
    // and a tick on no level gets 0.
    for (std::size_t level = 0; level < count; ++level) {
        if (offset % meter->levels[level] == 0) {
            return static_cast<double>(count - level) / static_cast<double>(count);
        }
    }
    return 0.0;
}

}  // namespace

std::vector<MusicOnsets::Onset> MusicOnsets::Of(const BinaryContentFile& song) {
    std::vector<Struck> notes;
    for (const BinaryContentTrack& track : song.Tracks()) {
        if (track.trackName != ContentNoteGenerator::ChartTrackName) {
            CollectNotes(track, notes);
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Struck& a, const Struck& b) { return a.tick < b.tick; });
    const std::vector<Meter> meters = Meters(song);
    std::vector<Onset> onsets;
    for (const Struck& note : notes) {
        // The distance is measured from the onset's first note, not the previous one, so a long
        // run of close notes cannot merge into a single onset. That first note also fixes the
        // onset's tick, time and metric weight.
        if (onsets.empty() || note.seconds - onsets.back().seconds > ChordSpread) {
            Onset onset;
            onset.tick = note.tick;
            onset.seconds = note.seconds;
            onset.metric = MetricWeight(meters, note.tick);
            onsets.push_back(onset);
        }
        Onset& onset = onsets.back();
        onset.endTick = std::max(onset.endTick, note.endTick);
        onset.topNote = std::max(onset.topNote, note.note);
        onset.velocity = std::max(onset.velocity, note.velocity);
        ++onset.notes;
    }
    for (Onset& onset : onsets) {
        // Three notes already count as full. The shares add up to 1: a downbeat with velocity 127
        // and three notes reaches 1.0, while one note of velocity 127 with metric 0.5 gets 0.3 +
        // 0.25 + 0.05 = 0.6.
        const double fullness = std::min(onset.notes, 3) / 3.0;
        onset.weight = 0.6 * onset.metric + 0.25 * (onset.velocity / 127.0) + 0.15 * fullness;
    }
    return onsets;
}

}  // namespace vt
