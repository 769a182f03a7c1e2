/*
 * Saves the scene's fog switch in mIsFog before the camera renders and restores it afterwards, so
 * the two handlers must run as a pair.
 */
#include "gameplay/OverrideFog.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderSettings.h"

namespace vt {

void OverrideFog::Awake() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Log::Warning("OverrideFog on " + gameObject().name() + " has no camera to act on");
        // Both subscriptions stay empty here, so the component does nothing.
        return;
    }
    mPreRender = Subscription(camera->onPreRender, [this] { OnPreRender(); });
    mPostRender = Subscription(camera->onPostRender, [this] { OnPostRender(); });
}

void OverrideFog::OnPreRender() {
    RenderSettings& settings = engine().Service<RenderSettings>();
    // Read anew for each render, so fog that was already off stays off.
    mIsFog = settings.fog;
    settings.fog = false;
}

void OverrideFog::OnPostRender() {
    engine().Service<RenderSettings>().fog = mIsFog;
}

}  // namespace vt
