#pragma once

namespace vt {

// When interstitial ads may be shown: the delays and counts the ad policy checks between runs. Part
// of the configuration tree; each member is the JSON member of the same name.
class ConfigAds {
public:
    float DelayBeforeFirstFS = 30;      // seconds after start before the first interstitial
    float DelayBetweenFS = 30;          // seconds between two interstitials
    float MaxGamesBetweenFS = 3;        // runs between two interstitials
    float DelayBetweenRVAndFS = 15;     // seconds between a rewarded video and an interstitial
    int MaxFailBetweenFS = 1;           // lost runs between two interstitials
    bool FreeFSWhenUnlockBall = false;  // carried in the text only

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("DelayBeforeFirstFS", self.DelayBeforeFirstFS);
        visit("DelayBetweenFS", self.DelayBetweenFS);
        visit("MaxGamesBetweenFS", self.MaxGamesBetweenFS);
        visit("DelayBetweenRVAndFS", self.DelayBetweenRVAndFS);
        visit("MaxFailBetweenFS", self.MaxFailBetweenFS);
        visit("FreeFSWhenUnlockBall", self.FreeFSWhenUnlockBall);
    }

    friend bool operator==(const ConfigAds&, const ConfigAds&) = default;
};

}  // namespace vt
