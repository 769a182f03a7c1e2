/*
 * Turns ticks into seconds with a list of segments sorted by tick, each holding its start time and
 * tick length. ForTicks and ForSmpte build the list, and the Seconds overloads find the segment
 * that holds a tick and extend from its start. The first segment starts at tick 0, so no tick
 * comes before the list.
 */
#include "content/BinaryContentTempoMap.h"

#include <algorithm>

namespace vt {

BinaryContentTempoMap::BinaryContentTempoMap()
    : mSegments{{0, 0.0, DefaultMicrosecondsPerQuarterNote * 1e-6}} {}

BinaryContentTempoMap BinaryContentTempoMap::ForTicks(int ticksPerQuarterNote,
                                                      std::vector<Change> changes) {
    const auto earlier = [](const Change& a, const Change& b) { return a.tick < b.tick; };
    // Usually the changes come in order (one conductor track); sorting them anyway would cost
    // more than the rest of the map.
    if (!std::is_sorted(changes.begin(), changes.end(), earlier)) {
        std::stable_sort(changes.begin(), changes.end(), earlier);
    }
    // At 480 ticks per quarter note, 500000 microseconds divided by this gives about 0.00104
    // seconds per tick.
    const double ticksPerMicrosecond = 1e6 * ticksPerQuarterNote;
    BinaryContentTempoMap map;
    map.mSegments.clear();
    map.mSegments.reserve(changes.size() + 1);
    map.mSegments.push_back({0, 0.0, DefaultMicrosecondsPerQuarterNote / ticksPerMicrosecond});
    for (const Change& change : changes) {
        Segment& last = map.mSegments.back();
        const double secondsPerTick = change.microsecondsPerQuarterNote / ticksPerMicrosecond;
        // A change at tick 0 lands here too and replaces the default tempo.
        if (change.tick == last.tick) {
            // A later change on the same tick replaces the earlier one.
            last.secondsPerTick = secondsPerTick;
            continue;
        }
        // The old tempo holds up to the change: at 480 ticks per quarter note and the default
        // tempo, a change at tick 960 starts at 1.0 s.
        map.mSegments.push_back({change.tick, map.SecondsIn(last, change.tick), secondsPerTick});
    }
    return map;
}

BinaryContentTempoMap BinaryContentTempoMap::ForSmpte(double ticksPerSecond) {
    BinaryContentTempoMap map;
    map.mSegments.front().secondsPerTick = 1.0 / ticksPerSecond;
    return map;
}

// The tick must not precede the segment, or the unsigned subtraction wraps.
double BinaryContentTempoMap::SecondsIn(const Segment& segment, std::uint64_t tick) const {
    return segment.seconds + static_cast<double>(tick - segment.tick) * segment.secondsPerTick;
}

double BinaryContentTempoMap::Seconds(std::uint64_t tick) const {
    std::size_t hint = 0;
    return Seconds(tick, hint);
}

double BinaryContentTempoMap::Seconds(std::uint64_t tick, std::size_t& hint) const {
    // A stale hint, as after a step backwards, restarts from the first segment.
    if (hint >= mSegments.size() || mSegments[hint].tick > tick) {
        hint = 0;
    }
    const std::size_t next = hint + 1;
    if (next < mSegments.size() && mSegments[next].tick <= tick) {
        const auto after = std::upper_bound(
            mSegments.begin() + static_cast<std::ptrdiff_t>(next), mSegments.end(), tick,
            [](std::uint64_t t, const Segment& segment) { return t < segment.tick; });
        hint = static_cast<std::size_t>(after - mSegments.begin()) - 1;
    }
    return SecondsIn(mSegments[hint], tick);
}

}  // namespace vt
