/*
 * Builds scenes with registered functions and makes them active, either at once or through a queue
 * that ProcessLoads advances one step per call. Both ways use Build, which fills a scene still
 * marked as not loaded, and Activate, which drops the old scene and wakes the new one. A
 * persistent scene, loaded from the start, holds the objects that outlive a switch.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

SceneManager::SceneManager(Engine& engine)
    : mEngine(engine), mPersistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad")) {
    mPersistent->SetLoaded(true);
}

SceneManager::~SceneManager() {
    UnloadAll();
}

void SceneManager::UnloadAll() {
    mPending.clear();
    mActive.reset();
    if (mPersistent)
        mPersistent->DestroyAll();
}

void SceneManager::Register(const std::string& name, Builder builder) {
    mBuilders[name] = std::move(builder);
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
    auto scene = std::make_unique<Scene>(mEngine, name);
    auto builder = mBuilders.find(name);
    // An unknown name still yields a scene, an empty one, so LoadScene can return a reference; the
    // current scene is replaced all the same.
    if (builder == mBuilders.end()) {
        Log::Error("Scene '" + name + "' is not registered");
        return scene;
    }
    // The scene is not loaded yet, so nothing in it wakes while it is being built.
    builder->second(*scene);
    return scene;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    // The pointer is cleared before the deletion, so activeScene() is null while the old objects
    // go.
    mActive.reset();  // the old scene's objects are destroyed first
    mActive = std::move(scene);
    mEngine.BeginBatch();
    // Must precede the refresh, because objects of a scene that is not loaded do not wake.
    mActive->SetLoaded(true);
    for (GameObject* root : mActive->rootObjects())
        root->RefreshActive();
    mEngine.EndBatch();
}

Scene& SceneManager::LoadScene(const std::string& name) {
    Activate(Build(name));
    return *mActive;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    mPending.push_back({name, operation, nullptr});
    return operation;
}

void SceneManager::ProcessLoads() {
    // Only the oldest load advances; later ones wait their turn.
    if (mPending.empty())
        return;
    PendingLoad& load = mPending.front();
    if (!load.scene) {
        load.scene = Build(load.name);
        load.operation->SetProgress(0.9f);
        return;
    }
    if (!load.operation->allowSceneActivation())
        return;
    // Scene and operation are taken out and the entry erased before Activate: a component that
    // queues another load while waking may make mPending reallocate, which would leave the load
    // reference dangling.
    std::unique_ptr<Scene> scene = std::move(load.scene);
    std::shared_ptr<AsyncOperation> operation = load.operation;
    mPending.erase(mPending.begin());
    Activate(std::move(scene));
    operation->SetDone();
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) {
        Log::Warning("Only a root object can survive scene changes: " + object.name());
        return;
    }
    if (&object.scene() == mPersistent.get())
        return;
    std::unique_ptr<GameObject> owned = object.scene().Release(object);
    if (!owned)
        return;
    mPersistent->Adopt(std::move(owned));
    object.SetSceneRecursive(*mPersistent);
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> scenes;
    if (mActive)
        scenes.push_back(mActive.get());
    scenes.push_back(mPersistent.get());
    return scenes;
}

}  // namespace vt
