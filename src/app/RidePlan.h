#pragma once

#include <vector>

#include "content/PerfectLine.h"

namespace vt {

// The line the autoplay rides when it plays as a person would: from what it has seen of the
// road, the way that passes the most vehicles perfectly and touches nothing, at the speed its
// controls steer (PerfectLine). A ring still to charge will land where the rider is when it does:
// the plan then also says where to be at that moment, so that the shot lands off the line.
class RidePlan {
public:
    // Something on the road, as seen. Times are on the song clock.
    struct Seen {
        double beat = 0;
        float x = 0;  // its centre line; a ring's once it has charged
        float width = 0;
        float length = 0;
        float speed = 0;       // closing in, units a second
        bool ring = false;     // else a vehicle
        bool charged = false;  // a ring's place is known
    };

    // How long before its beat a ring charges (and lands where the rider is).
    static constexpr double kChargeLead = 3.0;
    // How long a ring can touch the rider: the physics step of its beat, and one to spare.
    static constexpr double kRingStrike = 1.0 / 60;
    // The places the rider may wait at where no vehicle is passed perfectly.
    static constexpr float kGridStep = 0.05f;

    // How the rider passes a vehicle's side: standing there for a while about the beat (keys:
    // hold, seconds before and after), or moving through it (a stick: hold 0), when the judge,
    // who sees the place of a frame before, may find the rider as far as slack off the plan.
    struct Passing {
        double hold = 0;
        float slack = 0;
    };

    // The legs from (now, from) on through everything seen ahead.
    static std::vector<PerfectLine::Leg> Plan(double now, float from, const Passing& passing,
                                              const PerfectLine::Steering& steering,
                                              const std::vector<Seen>& seen);
};

}  // namespace vt
