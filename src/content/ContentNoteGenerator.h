#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/NoteData.h"
#include "content/NoteTab.h"

namespace vt {

class BinaryContentTrack;

// Makes the note list of one tab from a song's MIDI file. The content tool writes the chart
// into the file as a track of its own, named ChartTrackName; every note-on of that track is
// one note of the tab its note number belongs to (lowestNotes[tab]..highestNotes[tab]), at the
// time the tempo map gives its tick. A key pressure on a note while it sounds gives its lane:
// the pressure less LaneBase, -2..2 (a chart without them leaves the lanes to the scheduler).
// The song's own tracks only lend the chart their tempo map.
class ContentNoteGenerator {
public:
    using ProgressCallback = std::function<void(float, const std::vector<NoteData>&)>;
    using CompleteCallback = std::function<void(NoteList, float)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr std::string_view ChartTrackName = "vromtune-chart";
    static constexpr std::array<std::uint8_t, 5> lowestNotes{24, 36, 48, 60, 72};
    static constexpr std::array<std::uint8_t, 5> highestNotes{35, 47, 59, 71, 83};
    static constexpr std::uint8_t LaneBase = 64;
    static constexpr int OuterLane = 2;

    // The tab whose range holds the note; notes below every range count as SupperEasy, notes
    // above every range as Expert.
    static NoteTab GetNoteTab(std::uint8_t note);
    // A tab's name as people write it ("SupperEasy", "Easy", "Medium", "Hard", "Expert").
    static const char* TabName(NoteTab tab);
    // The tab of that name, in any case ("expert", "Expert"); nothing for a name that is none.
    static std::optional<NoteTab> TabNamed(std::string_view name);
    // The chart track of the file, or null when it has none.
    static const BinaryContentTrack* FindChartTrack(const BinaryContentFile& source);

    // Calls OnComplete with the tab's notes (at least two, none after the hour that a song may
    // last) and the song's tempo, or OnError with a short reason; exactly one of them, once.
    // OnProgress, when set, hears of the finished list just before OnComplete.
    void GetNotes(const BinaryContentFile& source, NoteTab tab, const ProgressCallback& OnProgress,
                  const CompleteCallback& OnComplete, const ErrorCallback& OnError) const;
};

}  // namespace vt
