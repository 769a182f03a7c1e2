#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace vt {

class GameObject;

enum class Space { Self, World };

// Where a scene object is: its place in the hierarchy and its local position, rotation and
// scale. World values are derived through the parents, kept once read and forgotten when this
// transform or one above it changes, so a parent's move is seen by its children at once and a
// still object costs nothing to read again.
class Transform {
public:
    explicit Transform(GameObject& owner) : mOwner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *mOwner; }

    // Hierarchy.
    Transform* parent() const { return mParent; }
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* GetChild(int index) const { return mChildren.at(index); }
    const std::vector<Transform*>& children() const { return mChildren; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(mParent ? mParent->childCount() - 1 : 0); }
    // With worldPositionStays the object keeps its world place; otherwise its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;
    Transform* Find(const std::string& childName) const;  // direct children only
    int Depth() const;

    // Local values.
    const Vector3& localPosition() const { return mLocalPosition; }
    const Quaternion& localRotation() const { return mLocalRotation; }
    const Vector3& localScale() const { return mLocalScale; }
    Vector3 localEulerAngles() const { return math::EulerAngles(mLocalRotation); }
    void SetLocalPosition(const Vector3& value);
    void SetLocalRotation(const Quaternion& value);
    void SetLocalScale(const Vector3& value);
    void SetLocalEulerAngles(const Vector3& degrees);

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 up() const { return rotation() * math::kUp; }
    Vector3 right() const { return rotation() * math::kRight; }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    // Movement. Translate along the object's own axes (Self) or the world's.
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = math::kUp);

private:
    // The world values as last derived; each is derived again on its first read after a change.
    struct WorldCache {
        Matrix4 matrix{1};
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        bool hasMatrix = false;
        bool hasPosition = false;
        bool hasRotation = false;
        bool hasScale = false;
    };

    void RemoveChild(Transform* child);
    // This transform or its place changed: its world values and those of everything below it
    // are derived again when next read.
    void Changed();

    GameObject* mOwner;
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    Vector3 mLocalPosition{0, 0, 0};
    Quaternion mLocalRotation{1, 0, 0, 0};
    Vector3 mLocalScale{1, 1, 1};
    mutable WorldCache mWorld;
};

}  // namespace vt
