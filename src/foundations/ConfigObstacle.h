#pragma once

namespace vt {

// Obstacle tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name.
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
        visit("Max", self.Max);
        visit("ThrowDuration", self.ThrowDuration);
        visit("SkipPercent", self.SkipPercent);
        visit("SkipNote", self.SkipNote);
        visit("PercentDurationOffset", self.PercentDurationOffset);
        visit("OffsetXMin", self.OffsetXMin);
        visit("OffsetXMax", self.OffsetXMax);
    }

    friend bool operator==(const ConfigObstacle&, const ConfigObstacle&) = default;
};

}  // namespace vt
