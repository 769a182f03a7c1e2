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

// How far below the level a look from the camera at its place towards a point goes, degrees.
float DownAngle(const Vector3& point) {
    const Vector3 way = point - RoadFraming::kCameraPlace;
    return glm::degrees(std::atan2(-way.y, std::hypot(way.x, way.z)));
}

// The rider's wheels, at the world's origin, below the camera's level.
const float kRiderDown = DownAngle({0, 0, 0});

}  // namespace

RoadFraming::Framing RoadFraming::For(float aspect) {
    const float t =
        std::clamp((aspect - kUprightAspect) / (kWideAspect - kUprightAspect), 0.0f, 1.0f);
    Framing framing{kUpright.fieldOfView + (kWide.fieldOfView - kUpright.fieldOfView) * t,
                    kUpright.lookAt + (kWide.lookAt - kUpright.lookAt) * t};
    // Wider still, the view keeps the 16:9 window's width, so the lanes keep their share; it is
    // lower then, so the camera looks further down to keep the rider as high over the screen's
    // bottom edge, in shares of its height, as on the 16:9 window.
    if (aspect > kWideAspect) {
        const float halfWidth = std::tan(glm::radians(kWide.fieldOfView / 2)) * kWideAspect;
        framing.fieldOfView = glm::degrees(2 * std::atan(halfWidth / aspect));
        const float wideDown = DownAngle(kWide.lookAt);
        const float riderOverBottom =
            (wideDown + kWide.fieldOfView / 2 - kRiderDown) / kWide.fieldOfView;
        const float down =
            kRiderDown - framing.fieldOfView / 2 + riderOverBottom * framing.fieldOfView;
        const float ahead = kWide.lookAt.z - kCameraPlace.z;
        framing.lookAt = {0, kCameraPlace.y - ahead * std::tan(glm::radians(down)), kWide.lookAt.z};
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
