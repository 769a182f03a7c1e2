/*
 * Holds local position, rotation and scale as the source from which world values are derived
 * through the parents. Each world getter fills its own cached value on the first read, and every
 * change of a local value or of the parent calls Changed to clear the caches below. World setters
 * convert into the parent's space and store the result locally.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace vt {
namespace {

// Component-wise division in which a zero scale gives 0 instead of infinity.
Vector3 DivideByScale(const Vector3& value, const Vector3& scale) {
    return {scale.x != 0 ? value.x / scale.x : 0, scale.y != 0 ? value.y / scale.y : 0,
            scale.z != 0 ? value.z / scale.z : 0};
}

}  // namespace

void Transform::Changed() {
    // The walk must not stop at a transform whose flags are already clear: position() reads the
    // parent through TransformPoint, which caches nothing there, so a child can hold a cached
    // value while its parent holds none.
    mWorld.hasMatrix = mWorld.hasPosition = mWorld.hasRotation = mWorld.hasScale = false;
    for (Transform* child : mChildren)
        child->Changed();
}

void Transform::SetLocalPosition(const Vector3& value) {
    mLocalPosition = value;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    // Normalized so that rounding from repeated turns does not build up and distort the rotation.
    mLocalRotation = glm::normalize(value);
    Changed();
}

void Transform::SetLocalScale(const Vector3& value) {
    mLocalScale = value;
    Changed();
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    mLocalRotation = math::Euler(degrees);
    Changed();
}

int Transform::GetSiblingIndex() const {
    if (!mParent)
        return 0;
    const auto& siblings = mParent->mChildren;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!mParent)
        return;
    auto& siblings = mParent->mChildren;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so the range fits the list without this child: among 3 children,
    // index 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::RemoveChild(Transform* child) {
    std::erase(mChildren, child);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // an object as its own parent.
    for (const Transform* t = this; t; t = t->mParent) {
        if (t == &other)
            return true;
    }
    return false;
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* child : mChildren) {
        if (child->gameObject().name() == childName)
            return child;
    }
    return nullptr;
}

int Transform::Depth() const {
    int depth = 0;
    for (const Transform* t = mParent; t; t = t->mParent)
        ++depth;
    return depth;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == mParent)
        return;
    if (parent && parent->IsChildOf(*this))
        return;  // would make a loop
    // Read before the links change, since these values are derived through the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (mParent)
        mParent->RemoveChild(this);
    mParent = parent;
    if (parent)
        parent->mChildren.push_back(this);
    Changed();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 4 under a parent scaled by 2 is stored as 2; on an axis where the
        // parent's scale is 0 it is stored as 0.
        SetLocalScale(DivideByScale(worldScale, parent ? parent->lossyScale() : Vector3(1)));
    }
    // Told last, when links and local values are final; the early returns above skip it.
    mOwner->OnParentChanged();
}

Vector3 Transform::position() const {
    if (!mWorld.hasPosition) {
        mWorld.position = mParent ? mParent->TransformPoint(mLocalPosition) : mLocalPosition;
        mWorld.hasPosition = true;
    }
    return mWorld.position;
}

Quaternion Transform::rotation() const {
    if (!mWorld.hasRotation) {
        mWorld.rotation = mParent ? mParent->rotation() * mLocalRotation : mLocalRotation;
        mWorld.hasRotation = true;
    }
    return mWorld.rotation;
}

Vector3 Transform::lossyScale() const {
    if (!mWorld.hasScale) {
        // A per-axis product that ignores rotation, so uneven scale above a turned child is only
        // approximated, unlike in localToWorldMatrix.
        mWorld.scale = mParent ? mParent->lossyScale() * mLocalScale : mLocalScale;
        mWorld.hasScale = true;
    }
    return mWorld.scale;
}

void Transform::SetPosition(const Vector3& value) {
    SetLocalPosition(mParent ? mParent->InverseTransformPoint(value) : value);
}

void Transform::SetRotation(const Quaternion& value) {
    const Quaternion world = glm::normalize(value);
    // Solves parent * local = world for local, which puts the inverse on the left.
    mLocalRotation = mParent ? glm::normalize(glm::inverse(mParent->rotation()) * world) : world;
    Changed();
}

Matrix4 Transform::localToWorldMatrix() const {
    if (!mWorld.hasMatrix) {
        // The rightmost factor applies first: scale, rotation, then translation, the same order as
        // in TransformPoint.
        const Matrix4 local = glm::translate(Matrix4(1), mLocalPosition) *
                              glm::mat4_cast(mLocalRotation) * glm::scale(Matrix4(1), mLocalScale);
        mWorld.matrix = mParent ? mParent->localToWorldMatrix() * local : local;
        mWorld.hasMatrix = true;
    }
    return mWorld.matrix;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // With position (1, 0, 0), no rotation and scale 2, the local point (3, 0, 0) becomes (7, 0,
    // 0) in the parent.
    const Vector3 inParent = mLocalPosition + mLocalRotation * (mLocalScale * local);
    return mParent ? mParent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint from the outermost parent inwards, with the steps reversed: 7 - 1 = 6,
    // then 6 / 2 = 3. An axis with zero scale gives 0.
    const Vector3 inParent = mParent ? mParent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(mLocalRotation) * (inParent - mLocalPosition);
    return DivideByScale(unrotated, mLocalScale);
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // Self turns the offset but does not scale it, so its length is in world units even for a
    // scaled object.
    const Vector3 worldOffset = relativeTo == Space::Self ? rotation() * offset : offset;
    SetPosition(position() + worldOffset);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(mLocalRotation * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 direction = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(direction) < 1e-6f)
        return;
    SetRotation(math::LookRotation(direction, worldUp));
}

}  // namespace vt
