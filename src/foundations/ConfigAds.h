#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// When interstitial ads may be shown: the delays and counts the ad policy checks between runs. Part
// of the configuration tree; each member is the JSON member of the same name, and the range beside
// it in Members bounds what the remote configuration may set.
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
        // Delays up to an hour; the counts up to a hundred runs.
        visit("DelayBeforeFirstFS", self.DelayBeforeFirstFS, ConfigRange{0.f, 3600.f});
        visit("DelayBetweenFS", self.DelayBetweenFS, ConfigRange{0.f, 3600.f});
        visit("MaxGamesBetweenFS", self.MaxGamesBetweenFS, ConfigRange{0.f, 100.f});
        visit("DelayBetweenRVAndFS", self.DelayBetweenRVAndFS, ConfigRange{0.f, 3600.f});
        visit("MaxFailBetweenFS", self.MaxFailBetweenFS, ConfigRange{0, 100});
        visit("FreeFSWhenUnlockBall", self.FreeFSWhenUnlockBall, ConfigRange{false, true});
    }

    friend bool operator==(const ConfigAds&, const ConfigAds&) = default;
};

}  // namespace vt
