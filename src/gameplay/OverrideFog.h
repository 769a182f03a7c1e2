#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

// Lets the camera on its object draw without the scene's fog (the menu's rider close-up) while
// every other camera keeps it: the fog switch is turned off just before this camera renders and
// put back as it was just after.
class OverrideFog : public Component {
public:
    bool mIsFog = false;

protected:
    void Awake() override;

private:
    void OnPreRender();
    void OnPostRender();

    Subscription mPreRender;
    Subscription mPostRender;
};

}  // namespace vt
