/*
 * Turns the screen's aspect ratio into the camera's field of view and aim. Start applies it once,
 * and Update repeats it only when the aspect differs from the one kept in mAspect.
 */
#include "app/RoadFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace vt {
namespace {

constexpr float kUprightAspect = 3.0f / 4.0f;
constexpr float kWideAspect = 16.0f / 9.0f;

}  // namespace

RoadFraming::Framing RoadFraming::For(float aspect) {
    // Halfway between the two shapes, at about 1.264, t is 0.5: the view is 50 degrees and the
    // aim's height -0.45.
    const float t =
        std::clamp((aspect - kUprightAspect) / (kWideAspect - kUprightAspect), 0.0f, 1.0f);
    Framing framing{kUpright.fieldOfView + (kWide.fieldOfView - kUpright.fieldOfView) * t,
                    kUpright.lookAt + (kWide.lookAt - kUpright.lookAt) * t};
    // Wider still, the view keeps the 16:9 window's width, so the lanes keep their share.
    if (aspect > kWideAspect) {
        // Half the view's width at unit distance is tan(20°) * 16/9, about 0.647. At an aspect of
        // 2 this gives a vertical view of about 35.9 degrees.
        const float halfWidth = std::tan(glm::radians(kWide.fieldOfView / 2)) * kWideAspect;
        framing.fieldOfView = glm::degrees(2 * std::atan(halfWidth / aspect));
    }
    return framing;
}

void RoadFraming::Start() {
    Apply();
}

void RoadFraming::Update() {
    if (engine().screen().aspect() != mAspect)
        Apply();
}

void RoadFraming::Apply() {
    mAspect = engine().screen().aspect();
    const Framing framing = For(mAspect);
    if (auto* camera = GetComponent<Camera>())
        camera->SetFieldOfView(framing.fieldOfView);
    transform().LookAt(framing.lookAt);
}

}  // namespace vt
