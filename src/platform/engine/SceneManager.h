#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace vt {

class Engine;

// Scenes by name, built by functions of the game's own (the "scene content"). One scene is
// active at a time; objects marked to survive scene changes live on in a scene of their own.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(const std::string& name, Builder builder);
    bool HasScene(const std::string& name) const { return mBuilders.count(name) > 0; }

    // Builds the scene now and makes it the active one, replacing the current scene.
    Scene& LoadScene(const std::string& name);
    // Starts loading in the background: the scene is built in the next frame (progress 0.9) and
    // replaces the current one in the first frame in which activation is allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    Scene* activeScene() const { return mActive.get(); }
    Scene& persistentScene() { return *mPersistent; }
    // The object (a root) survives scene changes from now on.
    void DontDestroyOnLoad(GameObject& object);

    // Every loaded scene, the active one first.
    std::vector<Scene*> loadedScenes() const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // Engine side: advances the pending loads, once per frame.
    void ProcessLoads();
    void UnloadAll();

private:
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;  // built, not yet active
    };

    std::unique_ptr<Scene> Build(const std::string& name);
    void Activate(std::unique_ptr<Scene> scene);

    Engine& mEngine;
    std::map<std::string, Builder> mBuilders;
    std::unique_ptr<Scene> mActive;
    std::unique_ptr<Scene> mPersistent;
    std::vector<PendingLoad> mPending;
};

template <typename T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (Scene* scene : loadedScenes()) {
        if (T* found = scene->FindObjectOfType<T>(includeInactive))
            return found;
    }
    return nullptr;
}

}  // namespace vt
