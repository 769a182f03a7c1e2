#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/NoteDataType.h"

namespace vt {

// One note of a song's chart: the moment an obstacle reaches the rider. The scheduler places
// and times every obstacle from timeAppear (seconds on the audio's time line), puts it on the
// chart's lane when the chart gives one, and reports progress by noteOrder (the note's position
// in its list). The other fields describe the charted MIDI note; the game does not read them.
// Nobody changes a record once the reader has handed it out.
struct NoteData {
    float timeAppear = 0.0f;
    int nodeID = 0;         // the chart note's number (MIDI note)
    float duration = 0.0f;  // seconds until the chart note ends
    int stringIndex = 0;    // pitch class (0..11) of the melody note it was charted from
    int noteOrder = 0;
    NoteDataType type = NoteDataType::Single;
    bool isSlash = false;
    bool isShake = false;
    std::string trackName;
    int numberNoteID = 0;  // velocity of the chart note
    // The lane (-2..2) the chart puts the note's obstacle on; none in a chart made before lanes
    // were charted, whose lanes the scheduler draws itself.
    std::optional<int> lane;

    bool operator==(const NoteData&) const = default;
};

// A song's note list as the reader hands it out: built once, then shared by whoever keeps the
// run going (the scheduler and its obstacles hold on to the records).
using NoteList = std::shared_ptr<std::vector<NoteData>>;

}  // namespace vt
