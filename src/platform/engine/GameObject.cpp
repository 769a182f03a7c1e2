/*
 * Keeps an object's components, effective active state and owning scene in step with the transform
 * tree. A changed flag or parent ends in RefreshActive, which reports switched components to the
 * engine and walks down the children. Destruction first marks the whole subtree, then leaves the
 * freeing to the engine.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace vt {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : mEngine(&engine),
      mScene(&scene),
      mId(engine.NextObjectId()),
      mName(std::move(name)),
      mTransform(*this) {
    mActiveInHierarchy = scene.isLoaded();
}

GameObject::~GameObject() {
    // Components go first, newest first, while the object is still whole.
    while (!mComponents.empty()) {
        // The engine keeps raw pointers to components, so it must hear of the removal before the
        // component is freed.
        mEngine->OnComponentRemoved(*mComponents.back());
        mComponents.pop_back();
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    // The back pointer and the list entry must be in place before the engine is told, as it may
    // wake the component at once.
    component->mGameObject = this;
    Component& added = *component;
    mComponents.push_back(std::move(component));
    mEngine->OnComponentAdded(added);
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active)
        return;
    mActiveSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* parent = mTransform.parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    // A child with its own flag on under an inactive parent comes out inactive; when the parent is
    // switched on again, the child follows without its own flag having changed.
    const bool active = mActiveSelf && parentActive && mScene->isLoaded();
    if (active != mActiveInHierarchy) {
        mActiveInHierarchy = active;
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < mComponents.size(); ++i) {
            Component& component = *mComponents[i];
            if (active) {
                mEngine->OnComponentActivated(component);
            } else {
                mEngine->OnComponentDeactivated(component);
            }
        }
    }
    // Walks a copy, since callbacks further down may change the child list.
    const std::vector<Transform*> children = mTransform.children();
    for (Transform* child : children)
        child->gameObject().RefreshActive();
}

void GameObject::OnParentChanged() {
    const Transform* parent = mTransform.parent();
    if (parent && &parent->gameObject().scene() != mScene) {
        Scene& target = parent->gameObject().scene();
        std::unique_ptr<GameObject> self = mScene->Release(*this);
        target.Adopt(std::move(self));
        SetSceneRecursive(target);
    }
    if (parent && parent->gameObject().isDestroyed())
        MarkDestroyPending();
    RefreshActive();
}

void GameObject::SetSceneRecursive(Scene& scene) {
    mScene = &scene;
    for (Transform* child : mTransform.children()) {
        GameObject& object = child->gameObject();
        // The child's scene pointer still names its old owner here, which is how Release reaches
        // the right scene; the recursive call below then updates it.
        if (&object.scene() != &scene) {
            std::unique_ptr<GameObject> owned = object.scene().Release(object);
            scene.Adopt(std::move(owned));
        }
        object.SetSceneRecursive(scene);
    }
}

void GameObject::Destroy() {
    if (mDestroyPending)
        return;
    MarkDestroyPending();
    // Only the root of the destroyed subtree is scheduled; its children are just marked.
    mEngine->ScheduleDestroy(*this);
}

void GameObject::MarkDestroyPending() {
    if (mDestroyPending)
        return;
    // Deactivation comes before the flag is set, so the engine handles it while isDestroyed() is
    // still false.
    for (size_t i = 0; i < mComponents.size(); ++i) {
        mEngine->OnComponentDeactivated(*mComponents[i]);
    }
    mDestroyPending = true;
    mLifetime.reset();
    for (Transform* child : mTransform.children())
        child->gameObject().MarkDestroyPending();
}

}  // namespace vt
