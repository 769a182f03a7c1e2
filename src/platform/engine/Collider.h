#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
               max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
    }
};

// A shape that takes part in trigger contacts. A disabled collider, or one on an inactive
// object, touches nothing; enabling it again while it overlaps something counts as a new contact.
class Collider : public Component {
public:
    bool isTrigger() const { return mIsTrigger; }
    void SetTrigger(bool trigger) { mIsTrigger = trigger; }
    virtual Bounds bounds() const = 0;
    // Taking part in contacts now: enabled, on an active object, not being destroyed.
    bool isLive() const;
    uint32_t contactId() const { return mContactId; }
    void SetContactId(uint32_t id) { mContactId = id; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool mIsTrigger = true;
    uint32_t mContactId = 0;
};

}  // namespace vt
