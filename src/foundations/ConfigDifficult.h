#pragma once

namespace vt {

// Difficulty tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name.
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
        visit("BallFlyTimeDecreaseRate", self.BallFlyTimeDecreaseRate);
        visit("BallAlignmentDuration", self.BallAlignmentDuration);
        visit("BallFlyTimeMin", self.BallFlyTimeMin);
        visit("BallFlyTimeMax", self.BallFlyTimeMax);
        visit("BasketScale", self.BasketScale);
        visit("DiamondFlyTime", self.DiamondFlyTime);
        visit("SkipThrowBallDuration", self.SkipThrowBallDuration);
        visit("EndlessMode", self.EndlessMode);
        visit("EndlessBallFlyTimeDecreaseRate", self.EndlessBallFlyTimeDecreaseRate);
        visit("EndlessAudioPitchIncreaseRate", self.EndlessAudioPitchIncreaseRate);
    }

    friend bool operator==(const ConfigDifficult&, const ConfigDifficult&) = default;
};

}  // namespace vt
