/*
 * Moves the registered bodies and reports collider pairs that have just begun to overlap, provided
 * at least one of the two is a trigger. MoveBodies comes first in a step, so that FindNewContacts
 * sees the new positions. FindNewContacts replaces the remembered set of overlaps on each call, so
 * a second call in the same step would find nothing new. Colliders and bodies are held as plain
 * pointers and must be removed before they are destroyed.
 */
#include "platform/engine/Physics.h"

#include <algorithm>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rigidbody.h"

namespace vt {

void Physics::Add(Collider& collider) {
    // Each Add gives a fresh id, so a collider that is removed and added again has its overlaps
    // reported anew.
    collider.SetContactId(mNextId++);
    mColliders.push_back(&collider);
}

void Physics::Remove(Collider& collider) {
    std::erase(mColliders, &collider);
}

void Physics::Add(Rigidbody& body) {
    mBodies.push_back(&body);
}

void Physics::Remove(Rigidbody& body) {
    std::erase(mBodies, &body);
}

// The key is the same in either argument order: ids 3 and 7 always give 7 in the upper half and 3
// in the lower.
uint64_t Physics::PairKey(const Collider& a, const Collider& b) {
    const uint64_t low = std::min(a.contactId(), b.contactId());
    const uint64_t high = std::max(a.contactId(), b.contactId());
    return (high << 32) | low;
}

void Physics::MoveBodies(float dt) {
    // World positions are read for all bodies first and then written parents first, so that a
    // body under another moving body (a ragdoll's bones) is not carried twice.
    struct Move {
        Rigidbody* body;
        Vector3 position;
        int depth;
    };
    std::vector<Move> moves;
    for (Rigidbody* body : mBodies) {
        if (body->isKinematic() || !body->isActiveAndEnabled())
            continue;
        // Velocity changes before the position uses it: from rest at -9.81 and a step of 0.02, it
        // becomes -0.1962 and the body drops 0.003924.
        if (body->useGravity())
            body->SetVelocity(body->velocity() + mGravity * dt);
        moves.push_back({body, body->transform().position() + body->velocity() * dt,
                         body->transform().Depth()});
    }
    // If parent and child at 0 and 1 both move by 1, their targets are 1 and 2. Writing the parent
    // first carries the child along, and the child's own write then sets it to 2; the reverse
    // order would leave it at 3.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.depth < b.depth; });
    for (const Move& move : moves)
        move.body->transform().SetPosition(move.position);
}

namespace {

struct Box {
    Bounds bounds;
    Collider* collider;
};

int SweepAxis(const std::vector<Box>& boxes) {
    // Inverted limits let the first box set both. With no boxes the spreads tie and z is returned,
    // which is harmless as there is nothing to sweep.
    Vector3 low(1e30f);
    Vector3 high(-1e30f);
    for (const Box& box : boxes) {
        low = glm::min(low, box.bounds.min);
        high = glm::max(high, box.bounds.max);
    }
    const Vector3 spread = high - low;
    if (spread.z >= spread.x && spread.z >= spread.y)
        return 2;
    return spread.x >= spread.y ? 0 : 1;
}

}  // namespace

std::vector<Physics::Contact> Physics::FindNewContacts() {
    std::vector<Box> boxes;
    boxes.reserve(mColliders.size());
    for (Collider* collider : mColliders) {
        // A collider that is not live drops out of the overlap set, so its pairs count as new once
        // it is back.
        if (collider->isLive())
            boxes.push_back({collider->bounds(), collider});
    }
    // Sweep along the axis on which the boxes spread most (along the road, that is z).
    const int axis = SweepAxis(boxes);
    std::sort(boxes.begin(), boxes.end(), [axis](const Box& a, const Box& b) {
        return a.bounds.min[axis] < b.bounds.min[axis];
    });

    std::unordered_set<uint64_t>& overlapping = mOverlappingNext;
    overlapping.clear();
    std::vector<Contact> began;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The boxes are sorted by their lower edge, so the first one starting beyond this box's
        // upper edge ends the search. For a box from 0 to 2, one starting at 1.5 is tested and one
        // at 3 stops the loop.
        for (size_t j = i + 1;
             j < boxes.size() && boxes[j].bounds.min[axis] <= boxes[i].bounds.max[axis]; ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (!a.collider->isTrigger() && !b.collider->isTrigger())
                continue;
            if (&a.collider->gameObject() == &b.collider->gameObject())
                continue;
            if (!a.bounds.Intersects(b.bounds))
                continue;
            const uint64_t key = PairKey(*a.collider, *b.collider);
            // Continuing overlaps are stored too; otherwise a lasting pair would be reported again
            // every second step.
            overlapping.insert(key);
            if (!mOverlapping.count(key))
                began.push_back({a.collider, b.collider});
        }
    }
    // This step's set becomes the one to compare with next time, and the old one is kept for
    // reuse.
    mOverlapping.swap(overlapping);
    return began;
}

}  // namespace vt
