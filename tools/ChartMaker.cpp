#include "tools/ChartMaker.h"

#include <algorithm>
#include <limits>

#include "content/ContentNoteGenerator.h"
#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"

namespace vt {

namespace {

using Onset = MusicOnsets::Onset;
using MetaEvent = BinaryContentHelper::MidiMetaEvent;

// What a note earns besides its weight, against what a gap off the target costs: together they
// set how closely the chart keeps to the target spacing.
constexpr double NoteReward = 0.5;
constexpr double SpacingCost = 6.0;
constexpr double Unreached = -std::numeric_limits<double>::infinity();
// Gaps are compared with a microsecond to spare, so that a gap of exactly the shortest or the
// longest spacing counts as one whatever the rounding of the tempo map.
constexpr double Slack = 1e-6;

double GapCost(double gap, const ChartMaker::Spacing& spacing) {
    const double off = (gap - spacing.target) / spacing.target;
    return SpacingCost * off * off;
}

// best[i]: the most a chart from the first onset to onset i can earn; from[i]: the note before.
std::vector<std::size_t> BestPath(const std::vector<Onset>& onsets,
                                  const ChartMaker::Spacing& spacing) {
    const std::size_t count = onsets.size();
    std::vector<double> best(count, Unreached);
    std::vector<std::size_t> from(count, count);
    best[0] = onsets[0].weight + NoteReward;
    for (std::size_t i = 1; i < count; ++i) {
        const double time = onsets[i].seconds;
        const double earns = onsets[i].weight + NoteReward;
        std::size_t j = i;
        while (j > 0 && time - onsets[j - 1].seconds < spacing.shortest - Slack) {
            --j;
        }
        // Onsets j-1, j-2, ... lie at least the shortest spacing back.
        bool inReach = false;
        for (std::size_t k = j; k > 0 && time - onsets[k - 1].seconds <= spacing.longest + Slack;
             --k) {
            inReach = true;
            const double score =
                best[k - 1] + earns - GapCost(time - onsets[k - 1].seconds, spacing);
            if (score > best[i]) {
                best[i] = score;
                from[i] = k - 1;
            }
        }
        if (inReach) {
            continue;
        }
        // No onset to keep the spacing with: the music rests, and the gap is free.
        for (std::size_t k = j; k > 0; --k) {
            if (best[k - 1] != Unreached) {
                best[i] = best[k - 1] + earns;
                from[i] = k - 1;
                break;
            }
        }
    }
    // The chart ends on the best note within the longest gap of the music's last onset.
    std::size_t last = 0;
    for (std::size_t i = count;
         i > 0 && onsets[count - 1].seconds - onsets[i - 1].seconds <= spacing.longest + Slack;
         --i) {
        if (best[i - 1] != Unreached && (last == 0 || best[i - 1] > best[last])) {
            last = i - 1;
        }
    }
    std::vector<std::size_t> path;
    for (std::size_t at = last; at < count; at = from[at]) {
        path.push_back(at);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

std::vector<ChartMaker::Note> ChartMaker::Chart(const std::vector<Onset>& onsets, NoteTab tab) {
    if (onsets.empty()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(tab);
    const std::vector<std::size_t> path = BestPath(onsets, Spacings[index]);
    std::vector<Note> notes;
    notes.reserve(path.size());
    for (std::size_t n = 0; n < path.size(); ++n) {
        const Onset& onset = onsets[path[n]];
        Note note;
        note.tick = onset.tick;
        note.seconds = onset.seconds;
        // The note ends with its music, and before the next note of the chart.
        const std::uint64_t next = n + 1 < path.size() ? onsets[path[n + 1]].tick
                                                       : std::numeric_limits<std::uint64_t>::max();
        note.endTick = std::max(onset.tick + 1, std::min(onset.endTick, next));
        note.note = static_cast<std::uint8_t>(ContentNoteGenerator::lowestNotes[index] +
                                              onset.topNote % 12);
        note.velocity = std::max<std::uint8_t>(1, onset.velocity);
        notes.push_back(note);
    }
    return notes;
}

std::vector<std::uint8_t> ChartMaker::ChartTrack(const BinaryContentFile& song) {
    const std::vector<Onset> onsets = MusicOnsets::Of(song);
    MidiTrackWriter writer;
    writer.Meta(0, 0x03, ContentNoteGenerator::ChartTrackName);
    std::uint64_t end = 0;
    for (std::size_t tab = 0; tab < Spacings.size(); ++tab) {
        for (const Note& note : Chart(onsets, static_cast<NoteTab>(tab))) {
            writer.NoteOn(note.tick, ChartChannel, note.note, note.velocity);
            writer.NoteOff(note.endTick, ChartChannel, note.note);
            end = std::max(end, note.endTick);
        }
    }
    return writer.Finish(end);
}

std::optional<std::vector<std::uint8_t>> ChartMaker::ChartMidi(std::span<const std::uint8_t> midi,
                                                               std::string& error) {
    BinaryContentFile song;
    if (!song.loadStream(midi)) {
        error = song.LoadError();
        return std::nullopt;
    }
    if (song.MidiHeader().MidiFormat == BinaryContentHelper::MidiFormat::MultiSong) {
        error = "a format 2 file holds several songs; chart each on its own";
        return std::nullopt;
    }
    if (MusicOnsets::Of(song).size() < 2) {
        error = "the song has fewer than two notes to chart";
        return std::nullopt;
    }
    std::optional<MidiChunks> chunks = MidiChunks::Split(midi, error);
    if (!chunks) {
        return std::nullopt;
    }
    // Every earlier chart goes (the reader takes the first it finds, so a stale one left in
    // front would win), but not the song's own tempo and meter that one may hold: they move to
    // a track of their own in its place, so the song keeps its timing and the new chart, timed
    // by the same tempo map, still falls on the music.
    std::vector<std::size_t> oldCharts;
    MidiTrackWriter timing;
    timing.Meta(0, 0x03, TimingTrackName);
    bool timed = false;
    std::uint64_t timingEnd = 0;
    for (std::size_t t = 0; t < song.Tracks().size(); ++t) {
        const BinaryContentTrack& track = song.Tracks()[t];
        if (track.trackName != ContentNoteGenerator::ChartTrackName) {
            continue;
        }
        oldCharts.push_back(t);
        for (const BinaryContentEvent& event : track.midiEvents) {
            if (event.midiMetaEvent == MetaEvent::Tempo ||
                event.midiMetaEvent == MetaEvent::Time_Signature) {
                timing.Meta(event.deltaTimeFromStart, event.parameter1,
                            std::string(event.Parameters.begin(), event.Parameters.end()));
                timingEnd = std::max(timingEnd, event.deltaTimeFromStart);
                timed = true;
            }
        }
    }
    for (auto old = oldCharts.rbegin(); old != oldCharts.rend(); ++old) {
        chunks->RemoveTrack(*old);
    }
    if (timed) {
        chunks->InsertTrack(oldCharts.front(), timing.Finish(timingEnd));
    }
    chunks->AddTrack(ChartTrack(song));
    chunks->format = 1;
    return chunks->Join();
}

}  // namespace vt
