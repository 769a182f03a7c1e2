#pragma once

#include <vector>

#include "content/PerfectLine.h"

namespace vt {

// The lanes of a tab's vehicles, chosen so that one line passes every vehicle perfectly at a
// speed a person can steer with keys (kSteering: a held key glides at a steady speed and goes
// some way at least). The lanes walk one step left or right of the last, as the scheduler's own
// walk does (never the centre lane), wherever the line can follow; where it cannot, the next
// vehicle comes on the lane of the one before, beside which the rider already is. The same beats
// always get the same lanes.
class ChartLanes {
public:
    // A quarter slower than a held key glides (Character), leaving the player time to react and
    // to let go, and no shorter than the glide of a press that is no tap.
    static constexpr PerfectLine::Steering kSteering{0.75f, 0.13f, false, 0};

    // One lane (-2..2, never 0) for each beat (seconds, ascending).
    static std::vector<int> Of(const std::vector<double>& beats);
    // The line the lanes were chosen for: a leg to each beat's vehicle, from the run's start.
    static std::vector<PerfectLine::Leg> LineOf(const std::vector<double>& beats);
    // Whether the scheduler places a large vehicle on the beat: the gaps on both sides are long
    // enough (a gap a hair short of it counts too: the reader rounds the times).
    static bool IsLarge(const std::vector<double>& beats, size_t index);
};

}  // namespace vt
