#pragma once

#include <string>

#include "platform/services/AdService.h"

namespace vt::test {

// An ad network whose fill the test sets, counting what the game asked of it.
class FakeAdService : public AdService {
public:
    void Init(const std::string& /*appKey*/) override {}
    void LoadInterstitial() override { ++interstitialLoads; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ++rewardedShows; }
    void OnApplicationPause(bool /*paused*/) override {}

    bool interstitialReady = false;
    bool rewardedAvailable = false;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;
};

}  // namespace vt::test
