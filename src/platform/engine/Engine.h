#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace vt {

class Component;
class GameObject;
class KeyValueStore;

// The engine: owns the scenes, the clock, input, physics, the step routines and the platform
// systems, and runs the frame. One frame, in order: input and window events; the main-thread
// queue; pending scene loads; the physics steps (each: every FixedUpdate, the bodies move, then
// the trigger contacts that began); Start for new components; Update; step routines; tweens;
// render; end-of-frame routines; destruction of the objects destroyed during the frame.
class Engine {
public:
    struct Options {
        std::string assetsPath = "assets";
        std::string dataPath = ".";
        uint64_t seed = 5489u;
    };

    Engine(Backend& backend, Options options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine most recently created and still alive: only the find-or-create lookup of the
    // game's single-instance components uses it.
    static Engine* Current();

    void RunFrame();
    // Runs frames until the application asks to quit or maxFrames have run (0: no limit).
    void Run(long maxFrames = 0);

    Time& time() { return mTime; }
    Input& input() { return mInput; }
    Screen& screen() { return mScreen; }
    Application& application() { return mApplication; }
    Random& random() { return mRandom; }
    Physics& physics() { return mPhysics; }
    SceneManager& scenes() { return mScenes; }
    MainThreadQueue& mainThread() { return mMainThread; }
    RoutineRunner& routines() { return mRoutines; }
    Backend& backend() { return mBackend; }
    // The persistent key-value store in the data folder, opened on first use.
    KeyValueStore& prefs();
    // Waits until the store's pending saves have ended (at exit, while the log file still takes
    // what they report); a store never opened has none.
    void FlushPrefs();
    // Whether the store has a save under way (false for a store never opened).
    bool prefsSaving() const;

    // Objects.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    void DestroyImmediate(GameObject& object);
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return mScenes.FindObjectOfType<T>(includeInactive);
    }

    // Awake (and OnEnable) of components added while a batch is open wait until the outermost
    // batch closes, so that a whole object tree is wired before any of it wakes.
    void BeginBatch() { ++mBatchDepth; }
    void EndBatch();

    // Platform systems, one per type, created on first use with T(Engine&); an interface, or a
    // service that needs more to be made, must have been installed with SetService first.
    template <typename T>
    T& Service();
    // Installs the implementation of T (a platform service such as the ad network), replacing
    // any earlier one.
    template <typename T>
    void SetService(std::shared_ptr<T> service);
    template <typename T>
    T* FindService() const;

    // Input made by the program itself (the autoplay rider), fed after the backend's own input
    // in every frame, as if a player had touched the screen.
    void SetInputInjector(std::function<void(Input&)> injector) {
        mInputInjector = std::move(injector);
    }

    // The application went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);

    // Component and object side.
    void OnComponentAdded(Component& component);
    void OnComponentActivated(Component& component);
    void OnComponentDeactivated(Component& component);
    void OnComponentRemoved(Component& component);
    void ScheduleDestroy(GameObject& object);
    uint64_t NextObjectId() { return mNextObjectId++; }

private:
    enum class Callback { Awake, OnEnable, OnDisable, Start, Update, FixedUpdate, Pause, Destroy };

    void Invoke(Component& component, Callback callback, bool flag = false);
    void RunStarts();
    void RunFixedStep();
    void RunUpdates();
    void DispatchContacts();
    void Phase(FramePhase phase);
    void DestroyPending();
    void CompactComponents();
    static bool Runs(const Component& component) {
        return component.mAwake && component.mEnableCalled && !component.isDestroyedObject();
    }

    Backend& mBackend;
    Time mTime;
    Input mInput;
    Screen mScreen;
    Application mApplication;
    Random mRandom;
    Physics mPhysics;
    MainThreadQueue mMainThread;
    RoutineRunner mRoutines{mTime};
    std::unique_ptr<KeyValueStore> mPrefs;
    std::vector<Component*> mComponents;  // creation order; null where a component went away
    std::vector<Component*> mDeferred;
    std::vector<Component*> mUnstarted;  // woken and not yet started
    std::vector<GameObject*> mPendingDestroy;
    std::vector<EngineSystem*> mSystems;  // owned in mOwnedServices
    std::unordered_map<std::type_index, void*> mServices;
    std::vector<std::shared_ptr<void>> mOwnedServices;
    std::function<void(Input&)> mInputInjector;
    int mBatchDepth = 0;
    bool mHoles = false;
    uint64_t mNextObjectId = 1;
    SceneManager mScenes{*this};  // last: its scenes' objects call back into the members above
};

template <typename T>
void Engine::SetService(std::shared_ptr<T> service) {
    if (T* previous = FindService<T>()) {
        if constexpr (std::is_polymorphic_v<T>)
            std::erase(mSystems, dynamic_cast<EngineSystem*>(previous));
    }
    mServices[std::type_index(typeid(T))] = service.get();
    // An implementation installed under its interface may still hook into the frame.
    if constexpr (std::is_polymorphic_v<T>) {
        if (auto* system = dynamic_cast<EngineSystem*>(service.get()))
            mSystems.push_back(system);
    }
    mOwnedServices.push_back(std::move(service));
}

template <typename T>
T& Engine::Service() {
    if (T* found = FindService<T>())
        return *found;
    if constexpr (!std::is_constructible_v<T, Engine&>) {
        throw std::logic_error(std::string("No implementation installed for a platform service: ") +
                               typeid(T).name());
    } else {
        auto service = std::make_shared<T>(*this);
        T& reference = *service;
        SetService<T>(std::move(service));
        return reference;
    }
}

template <typename T>
T* Engine::FindService() const {
    auto found = mServices.find(std::type_index(typeid(T)));
    return found == mServices.end() ? nullptr : static_cast<T*>(found->second);
}

}  // namespace vt
