/*
 * Loads the main scene in a routine while Update runs the splash timer; the switch comes in the
 * first update that finds the load held and the timer done.
 */
#include "flow/SplashScreen.h"

#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsService.h"

namespace vt {

void SplashScreen::Start() {
    if (AnalyticsService* analytics = engine().FindService<AnalyticsService>())
        analytics->Initialize();
    mTimer.SetDuration(2);
    // Set directly, since SetState would start LoadScene itself and the call below would then
    // start a second load.
    mState = STATE::INIT_SCENE;
    StartRoutine(LoadScene());
}

void SplashScreen::SetState(STATE state) {
    mState = state;
    if (state == STATE::INIT_SCENE)
        StartRoutine(LoadScene());
}

Routine SplashScreen::LoadScene() {
    mAsync = engine().scenes().LoadSceneAsync(kMainScene);
    mAsync->SetAllowSceneActivation(false);
    // A held load stops at 0.9.
    while (mAsync->progress() < 0.9f)
        co_await NextFrame{};
    mState = STATE::WAITING;
}

void SplashScreen::Update() {
    mTimer.Update(time().deltaTime());
    if (mState == STATE::WAITING && mTimer.IsDone())
        ActivateScene();
}

void SplashScreen::ActivateScene() {
    if (mAsync)
        mAsync->SetAllowSceneActivation(true);
    // Keeps Update from activating again on later frames.
    mState = STATE::NONE;
}

}  // namespace vt
