#pragma once

#include "platform/engine/Collider.h"

namespace vt {

// A box around the object's origin (center and size in the object's own units). Its world
// bounds are the axis-aligned box around the turned, scaled box.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(Vector3 center, Vector3 size) : mCenter(center), mSize(size) {}

    const Vector3& center() const { return mCenter; }
    const Vector3& size() const { return mSize; }
    void SetCenter(Vector3 center) { mCenter = center; }
    void SetSize(Vector3 size) { mSize = size; }
    Bounds bounds() const override;

private:
    Vector3 mCenter{0, 0, 0};
    Vector3 mSize{1, 1, 1};
};

}  // namespace vt
