#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/engine/Math.h"

namespace vt {

class Collider;
class Rigidbody;

// The physics step: moves rigid bodies, then finds the collider pairs that began to overlap in
// this step and reports them as trigger contacts (to both sides). Pairs are found by sorting the
// boxes along x and sweeping, so the cost grows with the colliders, not with their square.
class Physics {
public:
    struct Contact {
        Collider* a;
        Collider* b;
    };

    const Vector3& gravity() const { return mGravity; }
    void SetGravity(const Vector3& gravity) { mGravity = gravity; }

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    void MoveBodies(float dt);
    // The pairs that overlap now and did not in the previous step.
    std::vector<Contact> FindNewContacts();
    int colliderCount() const { return static_cast<int>(mColliders.size()); }

private:
    static uint64_t PairKey(const Collider& a, const Collider& b);

    Vector3 mGravity{0, -9.81f, 0};
    std::vector<Collider*> mColliders;
    std::vector<Rigidbody*> mBodies;
    std::unordered_set<uint64_t> mOverlapping;
    std::unordered_set<uint64_t> mOverlappingNext;
    uint32_t mNextId = 1;
};

}  // namespace vt
