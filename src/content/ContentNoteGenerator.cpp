/*
 * Turns the chart track of a parsed MIDI file into the time-ordered note list of one tab. GetNotes
 * drives the work and runs its callbacks before it returns: it checks the tab, finds the track,
 * lets a TabCollector pair note-ons with note-offs, then sorts, checks and numbers the notes. Each
 * refusal ends in OnError and a return, so OnComplete never sees a rejected list. The tables of
 * note ranges and names share one index, the numeric value of NoteTab.
 */
#include "content/ContentNoteGenerator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "content/ContentLimits.h"

namespace vt {

namespace {

using ChannelEvent = BinaryContentHelper::MidiChannelEvent;

constexpr std::size_t TabCount = ContentNoteGenerator::lowestNotes.size();

// The order must match lowestNotes and highestNotes. TabNamed compares against these same strings,
// so rewording one also changes which names are accepted.
constexpr std::array<const char*, TabCount> TabNames{"SupperEasy", "Easy", "Medium", "Hard",
                                                     "Expert"};

// Collects the notes of one tab from the chart track in a single pass; a note lasts until its
// note-off, or until the same note starts again.
class TabCollector {
public:
    // The tab indexes lowestNotes unchecked, so it must be in range already; GetNotes refuses
    // others first.
    TabCollector(const BinaryContentTrack& chart, NoteTab tab)
        : mChart(chart),
          mTab(tab),
          mLowest(ContentNoteGenerator::lowestNotes[static_cast<std::size_t>(tab)]) {
        mOpen.fill(None);
    }

    // Moves the list out, so a collector serves one call. A note still sounding when the track
    // ends keeps the duration NoteData starts with.
    std::vector<NoteData> Collect() {
        for (const BinaryContentEvent& event : mChart.midiEvents) {
            const bool on = event.midiChannelEvent == ChannelEvent::Note_On;
            const bool pressure = event.midiChannelEvent == ChannelEvent::Note_Aftertouch;
            if ((!on && !pressure && event.midiChannelEvent != ChannelEvent::Note_Off) ||
                ContentNoteGenerator::GetNoteTab(event.parameter1) != mTab) {
                continue;
            }
            if (pressure) {
                SetLane(event);
                continue;
            }
            // Must come before Open, which overwrites the slot: a restarted note would otherwise
            // leave the earlier one without its duration.
            Close(event);
            if (on) {
                Open(event);
            }
        }
        return std::move(mNotes);
    }

private:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // One slot for each channel and note number: channel 2, note 60 gives 2 * 128 + 60 = 316. The
    // channel must be below 16 to stay inside mOpen.
    static std::size_t KeyOf(const BinaryContentEvent& event) {
        return std::size_t{event.channel} * 128 + (event.parameter1 & 0x7F);
    }

    void Close(const BinaryContentEvent& event) {
        std::size_t& open = mOpen[KeyOf(event)];
        if (open != None) {
            NoteData& note = mNotes[open];
            note.duration = static_cast<float>(event.seconds) - note.timeAppear;
            open = None;
        }
    }

    // A pressure off the lanes is not a lane: the note keeps none.
    void SetLane(const BinaryContentEvent& event) {
        // Only a sounding note can take a lane, and a later valid pressure replaces an earlier
        // one. Pressure 62 gives lane -2; 67 gives 3 and is ignored.
        const std::size_t open = mOpen[KeyOf(event)];
        const int lane = int{event.parameter2} - ContentNoteGenerator::LaneBase;
        if (open != None && std::abs(lane) <= ContentNoteGenerator::OuterLane) {
            mNotes[open].lane = lane;
        }
    }

    void Open(const BinaryContentEvent& event) {
        NoteData note;
        note.timeAppear = static_cast<float>(event.seconds);
        note.nodeID = event.parameter1;
        // Counted from the tab's lowest note: note 64 in the tab starting at 60 gets 4.
        note.stringIndex = event.parameter1 - mLowest;
        note.type = NoteDataType::Single;
        note.trackName = mChart.trackName;
        note.numberNoteID = event.parameter2;
        // An index stays valid when push_back reallocates the vector, where a pointer would not.
        mOpen[KeyOf(event)] = mNotes.size();
        mNotes.push_back(std::move(note));
    }

    const BinaryContentTrack& mChart;
    NoteTab mTab;
    int mLowest;
    std::array<std::size_t, 16 * 128> mOpen;
    std::vector<NoteData> mNotes;
};

}  // namespace

// Testing upper bounds alone works because highestNotes ascends: 47 fails 35 and matches 47,
// giving tab 1.
NoteTab ContentNoteGenerator::GetNoteTab(std::uint8_t note) {
    for (std::size_t tab = 0; tab < TabCount; ++tab) {
        if (note <= highestNotes[tab]) {
            return static_cast<NoteTab>(tab);
        }
    }
    return NoteTab::Expert;
}

const char* ContentNoteGenerator::TabName(NoteTab tab) {
    // A negative tab wraps to a huge index, so this one comparison catches it too.
    const auto index = static_cast<std::size_t>(tab);
    return index < TabCount ? TabNames[index] : "unknown";
}

std::optional<NoteTab> ContentNoteGenerator::TabNamed(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t tab = 0; tab < TabCount; ++tab) {
        const std::string_view known = TabNames[tab];
        // Passing both ends makes the lengths count, so a mere prefix such as "Eas" does not
        // match.
        if (std::equal(name.begin(), name.end(), known.begin(), known.end(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return static_cast<NoteTab>(tab);
        }
    }
    return std::nullopt;
}

const BinaryContentTrack* ContentNoteGenerator::FindChartTrack(const BinaryContentFile& source) {
    const auto& tracks = source.Tracks();
    const auto found = std::find_if(tracks.begin(), tracks.end(), [](const auto& track) {
        return track.trackName == ChartTrackName;
    });
    return found == tracks.end() ? nullptr : &*found;
}

void ContentNoteGenerator::GetNotes(const BinaryContentFile& source, NoteTab tab,
                                    const ProgressCallback& OnProgress,
                                    const CompleteCallback& OnComplete,
                                    const ErrorCallback& OnError) const {
    const auto tabIndex = static_cast<std::size_t>(tab);
    if (tabIndex >= TabCount) {
        OnError("unknown note tab " + std::to_string(static_cast<int>(tab)));
        return;
    }
    const BinaryContentTrack* chart = FindChartTrack(source);
    if (chart == nullptr) {
        OnError("the song has no note chart");
        return;
    }
    auto notes = std::make_shared<std::vector<NoteData>>(TabCollector(*chart, tab).Collect());
    if (notes->size() < 2) {
        OnError(std::string("the ") + TabName(tab) + " chart has " + std::to_string(notes->size()) +
                " notes; a song needs at least two");
        return;
    }
    // A track's events are in time order already; the sort only guards the promise that
    // times never decrease, which the scheduler relies on.
    std::stable_sort(notes->begin(), notes->end(), [](const NoteData& a, const NoteData& b) {
        return a.timeAppear < b.timeAppear;
    });
    // Comes after the sort because CheckChart expects notes in time order.
    if (auto refusal = ContentLimits::CheckChart(*notes)) {
        OnError(*refusal);
        return;
    }
    // Numbered after sorting, so noteOrder equals the position in the final list.
    for (std::size_t i = 0; i < notes->size(); ++i) {
        (*notes)[i].noteOrder = static_cast<int>(i);
    }
    // Only this callback may be empty. It must run before the move below, which leaves notes null.
    if (OnProgress) {
        OnProgress(1.0f, *notes);
    }
    OnComplete(std::move(notes), static_cast<float>(source.BPM));
}

}  // namespace vt
