#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

// Turns ticks into seconds on the song's time line. With ticks per quarter note, every tempo
// change of the song starts a segment of its own, and a tick's time is its segment's start
// time plus the ticks into the segment at that segment's tempo; this is how the synthesiser
// that renders the audio plays the file, so the times fall on the sounds. With SMPTE time a
// tick has a fixed length and tempo changes do not apply.
class BinaryContentTempoMap {
public:
    struct Change {
        std::uint64_t tick = 0;
        std::uint32_t microsecondsPerQuarterNote = 0;
    };

    static constexpr std::uint32_t DefaultMicrosecondsPerQuarterNote = 500000;

    // 120 beats a minute at one tick per quarter note, until made otherwise.
    BinaryContentTempoMap();

    // The changes need not be sorted; of several changes on one tick the last one given wins.
    static BinaryContentTempoMap ForTicks(int ticksPerQuarterNote, std::vector<Change> changes);
    static BinaryContentTempoMap ForSmpte(double ticksPerSecond);

    double Seconds(std::uint64_t tick) const;
    // The same, for a walk over ascending ticks: hint remembers the segment of the previous
    // tick, so a walk costs a step per event plus a binary search per segment jumped.
    double Seconds(std::uint64_t tick, std::size_t& hint) const;

    std::size_t SegmentCount() const { return mSegments.size(); }

private:
    struct Segment {
        std::uint64_t tick;
        double seconds;
        double secondsPerTick;
    };

    double SecondsIn(const Segment& segment, std::uint64_t tick) const;

    std::vector<Segment> mSegments;
};

}  // namespace vt
