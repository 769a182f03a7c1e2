#pragma once

#include <string>

#include "platform/engine/Event.h"

namespace vt {

// The advertising network as the game uses it: interstitials between runs and rewarded videos
// watched by choice. Its events arrive on the main thread.
class AdService {
public:
    virtual ~AdService() = default;

    virtual void Init(const std::string& appKey) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    // Whether a video can only come over the internet, so that the connection is checked before
    // one is asked for; a network whose videos are on the device needs no connection.
    virtual bool NeedsConnection() const { return true; }
    // The application went to the background (true) or came back.
    virtual void OnApplicationPause(bool paused) = 0;

    // A rewarded video earned its reward (the placement name is not used by the game).
    Event<const std::string&> onRewardedVideoRewarded;
    // A rewarded video could not be shown (the error text is not used by the game).
    Event<const std::string&> onRewardedVideoShowFailed;
};

}  // namespace vt
