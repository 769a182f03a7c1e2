#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Challenge mode tuning. Carried in the configuration text; nothing in the game reads it. Part of
// the configuration tree; each member is the JSON member of the same name, and the range beside it
// in Members bounds what the remote configuration may set.
class ConfigChallenge {
public:
    float BallAlignmentDuration = 0.1f;
    float BallFlyTimeMin = 1;
    float BallFlyTimeMax = 1.5f;
    float DiamondFlyTime = 1.5f;
    float BasketScale = 0.85f;
    int BombMax = 2;
    int DiamondBonusMax = 10;
    int TimeCountDown = 3600;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("BallAlignmentDuration", self.BallAlignmentDuration, ConfigRange{0.f, 60.f});
        visit("BallFlyTimeMin", self.BallFlyTimeMin, ConfigRange{0.f, 60.f});
        visit("BallFlyTimeMax", self.BallFlyTimeMax, ConfigRange{0.f, 60.f});
        visit("DiamondFlyTime", self.DiamondFlyTime, ConfigRange{0.f, 60.f});
        visit("BasketScale", self.BasketScale, ConfigRange{0.01f, 100.f});
        visit("BombMax", self.BombMax, ConfigRange{0, 100});
        visit("DiamondBonusMax", self.DiamondBonusMax, ConfigRange{0, 100000});
        visit("TimeCountDown", self.TimeCountDown, ConfigRange{0, 86400});
    }

    friend bool operator==(const ConfigChallenge&, const ConfigChallenge&) = default;
};

}  // namespace vt
