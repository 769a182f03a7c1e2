#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace vt {

class Engine;

// A set of scene objects loaded together. Objects of a scene that is still loading (held
// activation) exist but are not awake, so none of their components runs yet.
class Scene {
public:
    Scene(Engine& engine, std::string name) : mEngine(&engine), mName(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return mName; }
    bool isLoaded() const { return mLoaded; }
    Engine& engine() const { return *mEngine; }

    // A new object in this scene, under parent if one is given (the parent's scene wins).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return mObjects; }

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // Engine side.
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    std::unique_ptr<GameObject> Release(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object);
    void DestroyAll();

private:
    Engine* mEngine;
    std::string mName;
    bool mLoaded = false;
    std::vector<std::unique_ptr<GameObject>> mObjects;
};

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& object : mObjects) {
        if (object->isDestroyed())
            continue;
        if (!includeInactive && !object->activeInHierarchy())
            continue;
        if (T* found = object->GetComponent<T>())
            return found;
    }
    return nullptr;
}

}  // namespace vt
