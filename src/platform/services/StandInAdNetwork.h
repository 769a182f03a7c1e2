#pragma once

#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/services/AdService.h"

namespace vt {

class Engine;

// The desktop's ad network: it shows its own full-screen "ads" for a few seconds and can be told
// to have no ad to offer (no fill) or to fail when asked to show one, so every branch of the ad
// rules can be played. Settings: "adFill" (default true), "adFail" (default false),
// "adSeconds" (how long an ad stays up, default 3), "adLoadSeconds" (interstitial load time).
// Its ads are drawn on the device, so it works without a network.
class StandInAdNetwork : public AdService, public EngineSystem {
public:
    struct Settings {
        bool fill = true;
        bool fail = false;
        float adSeconds = 3;
        float loadSeconds = 0.5f;
    };
    enum class Showing { None, Interstitial, RewardedVideo };

    StandInAdNetwork(Engine& engine, Settings settings);

    void Init(const std::string& appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    bool NeedsConnection() const override { return false; }
    void OnApplicationPause(bool paused) override { mPaused = paused; }

    // What the overlay draws: the ad on screen and the seconds it has left.
    Showing showing() const { return mShowing; }
    float secondsLeft() const { return mShowing == Showing::None ? 0 : mLeft; }
    bool initialised() const { return mInitialised; }
    int interstitialsShown() const { return mInterstitialsShown; }
    int videosShown() const { return mVideosShown; }
    Settings& settings() { return mSettings; }

    void OnPhase(FramePhase phase) override;

private:
    Engine& mEngine;
    Settings mSettings;
    Showing mShowing = Showing::None;
    float mLeft = 0;
    float mLoadLeft = -1;  // < 0: no interstitial loading
    bool mInterstitialReady = false;
    bool mInitialised = false;
    bool mPaused = false;
    int mInterstitialsShown = 0;
    int mVideosShown = 0;
};

}  // namespace vt
