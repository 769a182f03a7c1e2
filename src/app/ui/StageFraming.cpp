#include "app/ui/StageFraming.h"

#include <algorithm>
#include <cmath>

namespace vt {

Vector3 StageFraming::Place(const Subject& subject, const Quaternion& rotation, float fieldOfView,
                            float aspect, Vector2 at, float height) {
    const float tangent = std::tan(glm::radians(fieldOfView / 2));
    // A subject of that height takes the share height of the view at the distance where the
    // view is height / share high.
    const float viewHeight = subject.height / std::max(height, 0.01f);
    const float distance = viewHeight / (2 * tangent);
    const float halfHeight = distance * tangent;
    const float halfWidth = halfHeight * aspect;
    // The screen point as a place in the view: -1..1 from left to right and bottom to top.
    const float x = 2 * at.x - 1;
    const float y = 1 - 2 * at.y;
    const Vector3 forward = rotation * math::kForward;
    const Vector3 right = rotation * math::kRight;
    const Vector3 up = rotation * math::kUp;
    return subject.centre - forward * distance - right * (x * halfWidth) - up * (y * halfHeight);
}

Vector2 StageFraming::Seen(const Vector3& point, const Vector3& place, const Quaternion& rotation,
                           float fieldOfView, float aspect) {
    const Vector3 local = glm::inverse(rotation) * (point - place);
    const float depth = std::max(local.z, 1e-4f);
    const float halfHeight = depth * std::tan(glm::radians(fieldOfView / 2));
    const float halfWidth = halfHeight * aspect;
    return {(local.x / halfWidth + 1) / 2, (1 - local.y / halfHeight) / 2};
}

}  // namespace vt
