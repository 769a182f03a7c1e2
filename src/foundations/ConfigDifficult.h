#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Difficulty tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name, and the range beside it in
// Members bounds what the remote configuration may set.
class ConfigDifficult {
public:
    float BallFlyTimeDecreaseRate = 0;
    float BallAlignmentDuration = 0.3f;
    float BallFlyTimeMin = 1.5f;
    float BallFlyTimeMax = 2;
    float BasketScale = 1.1f;
    float DiamondFlyTime = 2;
    float SkipThrowBallDuration = 1;
    bool EndlessMode = false;
    float EndlessBallFlyTimeDecreaseRate = 0.5f;
    float EndlessAudioPitchIncreaseRate = 0.2f;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("BallFlyTimeDecreaseRate", self.BallFlyTimeDecreaseRate, ConfigRange{0.f, 10.f});
        visit("BallAlignmentDuration", self.BallAlignmentDuration, ConfigRange{0.f, 60.f});
        visit("BallFlyTimeMin", self.BallFlyTimeMin, ConfigRange{0.f, 60.f});
        visit("BallFlyTimeMax", self.BallFlyTimeMax, ConfigRange{0.f, 60.f});
        visit("BasketScale", self.BasketScale, ConfigRange{0.01f, 100.f});
        visit("DiamondFlyTime", self.DiamondFlyTime, ConfigRange{0.f, 60.f});
        visit("SkipThrowBallDuration", self.SkipThrowBallDuration, ConfigRange{0.f, 60.f});
        visit("EndlessMode", self.EndlessMode, ConfigRange{false, true});
        visit("EndlessBallFlyTimeDecreaseRate", self.EndlessBallFlyTimeDecreaseRate,
              ConfigRange{0.f, 10.f});
        visit("EndlessAudioPitchIncreaseRate", self.EndlessAudioPitchIncreaseRate,
              ConfigRange{0.f, 10.f});
    }

    friend bool operator==(const ConfigDifficult&, const ConfigDifficult&) = default;
};

}  // namespace vt
