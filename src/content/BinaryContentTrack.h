#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/BinaryContentEvent.h"

namespace vt {

// One track of a MIDI file (or all of them merged), with what the reader learnt while reading
// it: how many notes it plays, the programs it selects and its texts.
class BinaryContentTrack {
public:
    std::uint32_t notesPlayed = 0;           // note-ons with a velocity above 0
    std::uint64_t totalTime = 0;             // ticks up to the end of the track
    std::vector<std::uint8_t> programs;      // programs chosen on melodic channels, first use order
    std::vector<std::uint8_t> drumPrograms;  // programs chosen on the drum channel (10)
    std::vector<BinaryContentEvent> midiEvents;
    std::string trackName;
    std::string lyricText;
    std::string markerText;
};

}  // namespace vt
