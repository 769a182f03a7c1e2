#pragma once

#include <cstdint>
#include <vector>

#include "content/BinaryContentFile.h"

namespace vt {

// The moments at which the music of a song strikes: every note-on of the song's own tracks (the
// chart track aside), with notes that start within a chord's spread of each other counted as
// one onset at the first of them. Each onset carries how strongly it falls in the bar (its
// metric weight, from the time signatures) and how loud and full it is, which is what the
// charting rule weighs.
class MusicOnsets {
public:
    struct Onset {
        std::uint64_t tick = 0;
        std::uint64_t endTick = 0;  // the last note-off of its notes
        double seconds = 0.0;
        std::uint8_t topNote = 0;  // the highest note struck, the melody
        std::uint8_t velocity = 0;
        int notes = 0;
        double metric = 0.0;  // 1 on a downbeat, down to 0 off every subdivision of the beat
        double weight = 0.0;  // what the chart prefers, 0..1
    };

    static constexpr double ChordSpread = 0.035;  // seconds

    static std::vector<Onset> Of(const BinaryContentFile& song);
};

}  // namespace vt
