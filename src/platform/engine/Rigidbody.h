#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// A body that the physics step moves: gravity changes its velocity, the velocity its position.
// Enough for a ragdoll thrown into the air; there are no collisions between bodies.
class Rigidbody : public Component {
public:
    const Vector3& velocity() const { return mVelocity; }
    void SetVelocity(const Vector3& velocity) { mVelocity = velocity; }
    bool useGravity() const { return mUseGravity; }
    void SetUseGravity(bool use) { mUseGravity = use; }
    bool isKinematic() const { return mKinematic; }
    void SetKinematic(bool kinematic) { mKinematic = kinematic; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vector3 mVelocity{0, 0, 0};
    bool mUseGravity = true;
    bool mKinematic = false;
};

}  // namespace vt
