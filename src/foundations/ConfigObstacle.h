#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Obstacle tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name, and the range beside it in
// Members bounds what the remote configuration may set.
class ConfigObstacle {
public:
    int Max = 10;
    float ThrowDuration = 0.35f;
    float SkipPercent = 0.2f;
    int SkipNote = 5;
    float PercentDurationOffset = 0.6f;
    float OffsetXMin = 1.5f;
    float OffsetXMax = 3;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        // A count of objects: bounded, like every count a remote value sets.
        visit("Max", self.Max, ConfigRange{1, 100});
        visit("ThrowDuration", self.ThrowDuration, ConfigRange{0.f, 60.f});
        visit("SkipPercent", self.SkipPercent, ConfigRange{0.f, 1.f});
        visit("SkipNote", self.SkipNote, ConfigRange{0, 1000});
        visit("PercentDurationOffset", self.PercentDurationOffset, ConfigRange{0.f, 1.f});
        visit("OffsetXMin", self.OffsetXMin, ConfigRange{-100.f, 100.f});
        visit("OffsetXMax", self.OffsetXMax, ConfigRange{-100.f, 100.f});
    }

    friend bool operator==(const ConfigObstacle&, const ConfigObstacle&) = default;
};

}  // namespace vt
