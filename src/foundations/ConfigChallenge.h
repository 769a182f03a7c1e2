#pragma once

namespace vt {

// Challenge mode tuning. Carried in the configuration text; nothing in the game reads it. Part of
// the configuration tree; each member is the JSON member of the same name.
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
        visit("BallAlignmentDuration", self.BallAlignmentDuration);
        visit("BallFlyTimeMin", self.BallFlyTimeMin);
        visit("BallFlyTimeMax", self.BallFlyTimeMax);
        visit("DiamondFlyTime", self.DiamondFlyTime);
        visit("BasketScale", self.BasketScale);
        visit("BombMax", self.BombMax);
        visit("DiamondBonusMax", self.DiamondBonusMax);
        visit("TimeCountDown", self.TimeCountDown);
    }

    friend bool operator==(const ConfigChallenge&, const ConfigChallenge&) = default;
};

}  // namespace vt
