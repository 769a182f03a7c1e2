/*
 * Turns each score event into flashes: one light in turn for an ordinary pass, the whole list for
 * a perfect one.
 */
#include "app/BeatLights.h"

#include "gameplay/ObstacleMgr.h"
#include "platform/engine/GameObject.h"

namespace vt {

void BeatLights::Awake() {
    mBeat = Subscription(ObstacleMgr::onScore, [this](bool isPerfect) { OnBeat(isPerfect); });
}

void BeatLights::OnBeat(bool isPerfect) {
    if (Lights.empty() || !isActiveAndEnabled())
        return;
    if (isPerfect) {
        for (GameObject* light : Lights) {
            if (light)
                Flash(*light);
        }
        return;
    }
    // Wrapped before use, so the index stays valid if Lights has shrunk.
    mNext %= Lights.size();
    if (GameObject* light = Lights[mNext++])
        Flash(*light);
}

void BeatLights::Flash(GameObject& light) {
    light.SetActive(false);
    light.SetActive(true);
}

}  // namespace vt
