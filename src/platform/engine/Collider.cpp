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
    const Matrix4 world = transform().localToWorldMatrix();
    const Vector3 half = mSize * 0.5f;
    Bounds box{Vector3(1e30f), Vector3(-1e30f)};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local =
            mCenter + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                              corner & 4 ? half.z : -half.z);
        const Vector3 point = Vector3(world * Vector4(local, 1));
        box.min = glm::min(box.min, point);
        box.max = glm::max(box.max, point);
    }
    return box;
}

}  // namespace vt
