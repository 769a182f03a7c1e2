#pragma once

#include <cstddef>

namespace vt {

class Application;
class Collider;
class Engine;
class GameObject;
class Input;
class Random;
class Routine;
class Time;
class Transform;

// A piece of behaviour attached to a scene object. The engine calls the callbacks below:
// Awake when the component first becomes part of an active object, OnEnable/OnDisable as it
// becomes enabled and active or stops being so, Start once before its first Update (and before
// its first FixedUpdate), Update every frame, FixedUpdate every physics step, OnTriggerEnter when
// another collider begins to overlap one of its object's colliders, OnApplicationPause when the
// application goes to the background or comes back, OnDestroy when its object is destroyed.
// Components run in creation order. An exception leaving a callback is logged as an error and
// the frame goes on.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *mGameObject; }
    Transform& transform() const;
    Engine& engine() const;
    // Shortcuts to the engine's services.
    Time& time() const;
    Input& input() const;
    Random& random() const;
    Application& application() const;

    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Runs a step routine owned by this component's object; it stops silently when the object is
    // destroyed. It runs at once up to its first wait.
    void StartRoutine(Routine routine);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

private:
    friend class Engine;

    bool isDestroyedObject() const;
    friend class GameObject;

    GameObject* mGameObject = nullptr;
    size_t mRunIndex = 0;
    bool mEnabled = true;
    bool mAwake = false;
    bool mStarted = false;
    bool mEnableCalled = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace vt

#include "platform/engine/GameObject.h"

namespace vt {

inline bool Component::isDestroyedObject() const {
    return mGameObject->isDestroyed();
}

template <typename T>
T* Component::GetComponent() const {
    return mGameObject->GetComponent<T>();
}

template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return mGameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace vt
