/*
 * Declares the scene object and implements its typed component handling. AddComponent builds a
 * component and passes it to AttachComponent, which stores it and reports it to the engine; the
 * lookups then find it by dynamic_cast, on the object itself or along the transform tree.
 * Component.h is included after the class because only the templates need the complete type here.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Transform.h"

namespace vt {

class Component;
class Engine;
class Scene;

// A scene object: a name, a tag, an active flag, a transform and its components. Objects are
// owned by their scene; destroying one (Destroy) takes effect at the end of the frame, and the
// object counts as gone for lookups from that moment on.
class GameObject {
public:
    GameObject(Engine& engine, Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    uint64_t id() const { return mId; }
    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return mTag == tag; }

    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }
    Scene& scene() const { return *mScene; }
    Engine& engine() const { return *mEngine; }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    // Adding a component can reallocate this vector, so do not keep iterators across calls that
    // may add one.
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Destroys this object and its children at the end of the frame.
    void Destroy();
    bool isDestroyed() const { return mDestroyPending; }
    // Expires when the object is destroyed: tweens and routines use it to stop with their target.
    std::weak_ptr<void> lifetime() const { return mLifetime; }

    // Engine side.
    void OnParentChanged();
    // Recomputes the effective state of this object and everything below it; objects whose state
    // stays the same cause no component calls.
    void RefreshActive();
    void MarkDestroyPending();
    void SetSceneRecursive(Scene& scene);

private:
    void AttachComponent(std::unique_ptr<Component> component);

    // Not owned; the engine must outlive the object, whose destructor still calls it for each
    // remaining component.
    Engine* mEngine;
    // Follows the parent: moving under an object of another scene hands over ownership and updates
    // this pointer throughout the subtree.
    Scene* mScene;
    uint64_t mId;
    std::string mName;
    std::string mTag = "Untagged";
    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents;
    bool mActiveSelf = true;
    // Cached from mActiveSelf, the parent's state and whether the scene is loaded. Only the
    // constructor and RefreshActive write it.
    bool mActiveInHierarchy = false;
    bool mDestroyPending = false;
    // Only the ownership matters, not the number: marking the object destroyed resets it, so weak
    // pointers can expire before the object is freed.
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);
};

}  // namespace vt

#include "platform/engine/Component.h"

namespace vt {

// The returned reference survives later additions, because the vector moves owning pointers and
// not the components. The engine has already been told of the component by the time this returns.
template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& reference = *component;
    AttachComponent(std::move(component));
    return reference;
}

// Matches base classes and interfaces too; with several matches, the one added first wins.
template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& component : mComponents) {
        if (auto* found = dynamic_cast<T*>(component.get()))
            return found;
    }
    return nullptr;
}

// Searches depth first, so a match in the first child's grandchildren is returned before one on
// the second child. Unless inactive objects are included, an inactive object ends the search of
// its whole branch.
template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (Transform* child : mTransform.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive))
            return found;
    }
    return nullptr;
}

// Gathers in the same order: the object's own components, then each child's subtree in turn.
template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !mActiveInHierarchy)
        return found;
    for (const auto& component : mComponents) {
        if (auto* typed = dynamic_cast<T*>(component.get()))
            found.push_back(typed);
    }
    for (Transform* child : mTransform.children()) {
        auto below = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Starts with this object itself and climbs to the root, whatever the active flags say.
template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &mTransform; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>())
            return found;
    }
    return nullptr;
}

}  // namespace vt
