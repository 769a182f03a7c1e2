/*
 * Simulates an ad network with two countdowns, one for loading an interstitial and one for the ad
 * on screen. The load and show methods only start them; OnPhase runs them down once per frame and
 * raises the reward event when a video ends. Only one ad is up at a time.
 */
#include "platform/services/StandInAdNetwork.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

StandInAdNetwork::StandInAdNetwork(Engine& engine, Settings settings)
    : mEngine(engine), mSettings(settings) {}

void StandInAdNetwork::Init(const std::string& appKey) {
    mInitialised = true;
    Log::Info("Ads started with application key " + appKey);
}

void StandInAdNetwork::LoadInterstitial() {
    // A load under way is not restarted, nor is a ready ad loaded again.
    if (mInterstitialReady || mLoadLeft >= 0)
        return;
    mLoadLeft = mSettings.loadSeconds;
}

bool StandInAdNetwork::IsInterstitialReady() const {
    // fill is read at each call, so switching it off hides a loaded ad without discarding it.
    return mSettings.fill && mInterstitialReady;
}

void StandInAdNetwork::ShowInterstitial() {
    if (!IsInterstitialReady() || mShowing != Showing::None)
        return;
    mInterstitialReady = false;
    mShowing = Showing::Interstitial;
    mLeft = mSettings.adSeconds;
    ++mInterstitialsShown;
}

bool StandInAdNetwork::IsRewardedVideoAvailable() const {
    return mSettings.fill;
}

void StandInAdNetwork::ShowRewardedVideo() {
    if (mShowing != Showing::None)
        return;
    if (!mSettings.fill || mSettings.fail) {
        // Reported from the next frame, as a real network answers after the call returns.
        mEngine.mainThread().Post(
            [this] { onRewardedVideoShowFailed.Invoke("the stand-in network failed to show"); });
        return;
    }
    mShowing = Showing::RewardedVideo;
    mLeft = mSettings.adSeconds;
    ++mVideosShown;
}

void StandInAdNetwork::OnPhase(FramePhase phase) {
    // A pause freezes both countdowns where they are.
    if (phase != FramePhase::EndOfFrame || mPaused)
        return;
    // Ads run on real time: the game's own clock may be stopped while one is up.
    const float dt = mEngine.time().unscaledDeltaTime();
    if (mLoadLeft >= 0) {
        mLoadLeft -= dt;
        // Zero still counts as loading: 0.5 s at 0.25 s per frame is ready on the third frame.
        if (mLoadLeft < 0)
            mInterstitialReady = true;
    }
    if (mShowing == Showing::None)
        return;
    mLeft -= dt;
    if (mLeft > 0)
        return;
    const Showing finished = mShowing;
    // Cleared before the event is raised, so a handler can start the next ad at once.
    mShowing = Showing::None;
    if (finished == Showing::RewardedVideo)
        onRewardedVideoRewarded.Invoke("DefaultRewardedVideo");
}

}  // namespace vt
