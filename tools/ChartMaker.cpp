#include "tools/ChartMaker.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "content/ContentNoteGenerator.h"
#include "tools/ChartLanes.h"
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

// A gap of a chart being filled: its notes (onset indices), and the onset that would split it.
struct OpenGap {
    double seconds;
    std::size_t from;
    std::size_t split;

    bool operator<(const OpenGap& other) const {
        // The longest gap first; of two as long, the earlier.
        return seconds != other.seconds ? seconds < other.seconds : from > other.from;
    }
};

// The onset a gap from onset `from` to `to` (onsets.size(): to the end of the music) is split
// at: the strongest one at least the shortest spacing from both, of two as strong the nearer
// the middle; onsets.size() when there is none.
std::size_t SplitOf(const std::vector<Onset>& onsets, std::size_t from, std::size_t to,
                    double shortest) {
    const std::size_t count = onsets.size();
    const double start = onsets[from].seconds + shortest - Slack;
    const double end = to < count ? onsets[to].seconds - shortest + Slack
                                  : std::numeric_limits<double>::infinity();
    const double middle =
        to < count ? (onsets[from].seconds + onsets[to].seconds) / 2.0 : onsets[from].seconds;
    std::size_t best = count;
    for (std::size_t k = from + 1; k < std::min(to, count); ++k) {
        const double at = onsets[k].seconds;
        if (at < start || at > end) {
            continue;
        }
        if (best == count || onsets[k].weight > onsets[best].weight ||
            (onsets[k].weight == onsets[best].weight &&
             std::abs(at - middle) < std::abs(onsets[best].seconds - middle))) {
            best = k;
        }
    }
    return best;
}

// A denser chart made from a sparser one: its gaps are split, the longest first, at the
// strongest onset the shortest spacing allows, until the chart has `want` notes, and further
// while a gap is longer than the longest spacing and can be split. The notes after the last
// are a gap to the end of the music. The sparser chart's notes all stay.
std::vector<std::size_t> Fill(const std::vector<Onset>& onsets, std::vector<std::size_t> path,
                              const ChartMaker::Spacing& spacing, double want) {
    const std::size_t count = onsets.size();
    std::priority_queue<OpenGap> gaps;
    const auto open = [&](std::size_t from, std::size_t to) {
        const std::size_t split = SplitOf(onsets, from, to, spacing.shortest);
        if (split < count) {
            const double end = to < count ? onsets[to].seconds : onsets[count - 1].seconds;
            gaps.push({end - onsets[from].seconds, from, split});
        }
    };
    std::vector<std::size_t> next(count, count);  // the note after each note of the chart
    for (std::size_t n = 0; n < path.size(); ++n) {
        const std::size_t to = n + 1 < path.size() ? path[n + 1] : count;
        next[path[n]] = to;
        open(path[n], to);
    }
    std::size_t notes = path.size();
    while (!gaps.empty()) {
        const OpenGap gap = gaps.top();
        if (static_cast<double>(notes) >= want && gap.seconds <= spacing.longest + Slack) {
            break;
        }
        gaps.pop();
        const std::size_t to = next[gap.from];
        next[gap.from] = gap.split;
        next[gap.split] = to;
        ++notes;
        open(gap.from, gap.split);
        open(gap.split, to);
    }
    std::vector<std::size_t> filled;
    filled.reserve(notes);
    for (std::size_t at = path.front(); at < count; at = next[at]) {
        filled.push_back(at);
    }
    return filled;
}

// The tab's path. SupperEasy and Easy are the best paths of their spacing. Each denser tab fills
// SupperEasy's chart up to its note count: its notes a second over the song, but no more than
// its step of the ladder from Easy's count to the densest chart the music allows (SupperEasy's
// filled with every onset the Expert's shortest gap lets in). The steps are even, so each tab
// is denser than the one before it however few onsets the music has.
std::vector<std::size_t> TabPath(const std::vector<Onset>& onsets, NoteTab tab) {
    const auto index = static_cast<std::size_t>(tab);
    const ChartMaker::Spacing& spacing = ChartMaker::Spacings[index];
    const double rate = ChartMaker::NotesPerSecond[index];
    if (rate <= 0) {
        return BestPath(onsets, spacing);
    }
    constexpr auto easyIndex = static_cast<std::size_t>(NoteTab::Easy);
    const std::vector<std::size_t> sparsest = BestPath(onsets, ChartMaker::Spacings.front());
    const auto easy = static_cast<double>(BestPath(onsets, ChartMaker::Spacings[easyIndex]).size());
    const auto densest = static_cast<double>(
        Fill(onsets, sparsest, ChartMaker::Spacings.back(), std::numeric_limits<double>::infinity())
            .size());
    const double steps = static_cast<double>(ChartMaker::Spacings.size() - 1 - easyIndex);
    const double step = static_cast<double>(index - easyIndex);
    const double span = onsets.back().seconds - onsets.front().seconds;
    const double want =
        std::min(rate * span + 1.0, easy + std::max(0.0, densest - easy) * step / steps);
    return Fill(onsets, sparsest, spacing, want);
}

}  // namespace

std::vector<ChartMaker::Note> ChartMaker::Chart(const std::vector<Onset>& onsets, NoteTab tab) {
    if (onsets.empty()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(tab);
    const std::vector<std::size_t> path = TabPath(onsets, tab);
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
    std::vector<double> beats;
    beats.reserve(notes.size());
    for (const Note& note : notes) {
        beats.push_back(note.seconds);
    }
    const std::vector<int> lanes = ChartLanes::Of(beats);
    for (std::size_t n = 0; n < notes.size(); ++n) {
        notes[n].lane = lanes[n];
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
            writer.KeyPressure(
                note.tick, ChartChannel, note.note,
                static_cast<std::uint8_t>(ContentNoteGenerator::LaneBase + note.lane));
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
