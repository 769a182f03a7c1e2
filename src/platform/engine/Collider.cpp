#include "platform/engine/Collider.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"

namespace vt {

bool Collider::isLive() const {
    return isActiveAndEnabled();
}

void Collider::Awake() {
    engine().physics().Add(*this);
}

void Collider::OnDestroy() {
    engine().physics().Remove(*this);
}

Bounds BoxCollider::bounds() const {
    // The box around the turned box: its centre moved, its half size spread over the axes.
    const Matrix4 world = transform().localToWorldMatrix();
    const Vector3 center = Vector3(world * Vector4(mCenter, 1));
    const Vector3 half = mSize * 0.5f;
    Vector3 extent(0);
    for (int axis = 0; axis < 3; ++axis)
        extent += glm::abs(Vector3(world[axis])) * half[axis];
    return {center - extent, center + extent};
}

}  // namespace vt
