/*
 * Drives the game's frame loop and carries each component through its life, from Awake to
 * OnDestroy. Components enter one run list in creation order, wait in a second list until they
 * start, and are then called by the step and update loops. Removal during a frame only blanks a
 * component's list slots, so a callback may create or destroy objects while a loop is walking the
 * lists; the end of the frame closes the gaps. Component callbacks run inside handlers that log an
 * exception and carry on.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

Engine* gCurrent = nullptr;

const char* Name(int callback) {
    // Indexed by the numeric value of Engine::Callback, so the order here must follow that enum:
    // Pause is 6 and gives "OnApplicationPause".
    static const char* const kNames[] = {
        "Awake",  "OnEnable",    "OnDisable",          "Start",
        "Update", "FixedUpdate", "OnApplicationPause", "OnDestroy"};
    return kNames[callback];
}

}  // namespace

Engine::Engine(Backend& backend, Options options) : mBackend(backend), mRandom(options.seed) {
    mApplication.SetStreamingAssetsPath(options.assetsPath);
    mApplication.SetPersistentDataPath(options.dataPath);
    // Set before Attach, so that code the backend runs there already finds this engine through
    // Current.
    gCurrent = this;
    mBackend.Attach(*this);
}

Engine::~Engine() {
    // Scenes go while the other members are still alive, because an OnDestroy reaches back into
    // them; a collider, for one, removes itself from physics.
    mScenes.UnloadAll();
    mRoutines.Clear();
    // An older engine going away must not clear the pointer of a newer one.
    if (gCurrent == this)
        gCurrent = nullptr;
}

Engine* Engine::Current() {
    return gCurrent;
}

KeyValueStore& Engine::prefs() {
    if (!mPrefs) {
        // The path is read once, here: a data path changed after the first use does not move the
        // store.
        mPrefs = std::make_unique<KeyValueStore>(mApplication.persistentDataPath() + "/prefs.json");
    }
    return *mPrefs;
}

bool Engine::prefsSaving() const {
    return mPrefs && mPrefs->saving();
}

void Engine::FlushPrefs() {
    if (mPrefs)
        mPrefs->Flush();
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, whichever scene is active; without a parent it goes to the
    // active scene, or to the persistent one when none is active.
    Scene* scene = parent ? &parent->gameObject().scene() : mScenes.activeScene();
    if (!scene)
        scene = &mScenes.persistentScene();
    return scene->CreateGameObject(std::move(name), parent);
}

GameObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    BeginBatch();
    // Closes the batch on every way out, also when the prefab throws. On the normal path the
    // outermost closer wakes the tree before the caller gets the object.
    struct Closer {
        Engine& engine;
        ~Closer() { engine.EndBatch(); }
    } closer{*this};
    return prefab(*this, parent);
}

void Engine::EndBatch() {
    // Only the outermost close goes on: with a prefab that instantiates another, the depth goes 2,
    // 1 and returns, then 1, 0 and wakes everything.
    if (--mBatchDepth > 0)
        return;
    mBatchDepth = 0;
    // Index loop: an Awake may add components of its own, which then wake at once.
    std::vector<Component*> deferred;
    // Emptying the member first lets an Awake open a batch of its own, whose close then handles
    // only what that batch added.
    deferred.swap(mDeferred);
    for (Component* component : deferred) {
        if (component)
            OnComponentActivated(*component);
    }
}

void Engine::OnComponentAdded(Component& component) {
    // The slot number lets OnComponentRemoved find the entry without a search; it holds until
    // CompactComponents renumbers.
    component.mRunIndex = mComponents.size();
    mComponents.push_back(&component);
    if (component.gameObject().activeInHierarchy() && !component.gameObject().isDestroyed()) {
        OnComponentActivated(component);
    }
}

void Engine::OnComponentActivated(Component& component) {
    if (mBatchDepth > 0) {
        // Activity is not judged here but when the batch closes, since the object may be switched
        // off by then.
        mDeferred.push_back(&component);
        return;
    }
    GameObject& object = component.gameObject();
    if (!object.activeInHierarchy() || object.isDestroyed())
        return;
    if (!component.mAwake) {
        component.mAwake = true;
        // Queued before Awake runs, so a component starts ahead of those its own Awake creates.
        mUnstarted.push_back(&component);
        Invoke(component, Callback::Awake);
    }
    // Awake may have switched the object or the component off again.
    if (component.mEnabled && !component.mEnableCalled && object.activeInHierarchy() &&
        !object.isDestroyed()) {
        // Set before the call, so that an OnEnable which switches its component off again still
        // gets the matching OnDisable.
        component.mEnableCalled = true;
        Invoke(component, Callback::OnEnable);
    }
}

void Engine::OnComponentDeactivated(Component& component) {
    if (!component.mEnableCalled)
        return;
    component.mEnableCalled = false;
    Invoke(component, Callback::OnDisable);
}

void Engine::OnComponentRemoved(Component& component) {
    std::replace(mDeferred.begin(), mDeferred.end(), &component, static_cast<Component*>(nullptr));
    std::replace(mUnstarted.begin(), mUnstarted.end(), &component,
                 static_cast<Component*>(nullptr));
    if (component.mRunIndex < mComponents.size() &&
        mComponents[component.mRunIndex] == &component) {
        mComponents[component.mRunIndex] = nullptr;
        mHoles = true;
    }
}

void Engine::ScheduleDestroy(GameObject& object) {
    mPendingDestroy.push_back(&object);
}

void Engine::DestroyImmediate(GameObject& object) {
    object.MarkDestroyPending();
    // Drops every entry for the object, so one scheduled twice, or scheduled along with its
    // parent, is not destroyed again by DestroyPending.
    std::erase(mPendingDestroy, &object);
    // Children first, so that each object goes with its subtree already gone.
    while (object.transform().childCount() > 0) {
        DestroyImmediate(
            object.transform().GetChild(object.transform().childCount() - 1)->gameObject());
    }
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& component = *object.components()[i];
        OnComponentDeactivated(component);
        // OnDestroy pairs with Awake: a component that never woke gets neither.
        if (component.mAwake)
            Invoke(component, Callback::Destroy);
    }
    object.transform().SetParent(nullptr, false);
    std::unique_ptr<GameObject> owned = object.scene().Release(object);
    owned.reset();
}

void Engine::DestroyPending() {
    // Runs until the list is empty, because an OnDestroy may schedule further objects; the last
    // scheduled goes first.
    while (!mPendingDestroy.empty()) {
        GameObject* object = mPendingDestroy.back();
        mPendingDestroy.pop_back();
        DestroyImmediate(*object);
    }
}

void Engine::CompactComponents() {
    if (!mHoles)
        return;
    // Shifts entries, so it must not run while a loop is indexing the list. [A, null, C] becomes
    // [A, C], and C's slot changes from 2 to 1.
    std::erase(mComponents, nullptr);
    for (size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->mRunIndex = i;
    mHoles = false;
}

void Engine::Invoke(Component& component, Callback callback, bool flag) {
    try {
        switch (callback) {
            case Callback::Awake:
                component.Awake();
                break;
            case Callback::OnEnable:
                component.OnEnable();
                break;
            case Callback::OnDisable:
                component.OnDisable();
                break;
            case Callback::Start:
                component.Start();
                break;
            case Callback::Update:
                component.Update();
                break;
            case Callback::FixedUpdate:
                component.FixedUpdate();
                break;
            case Callback::Pause:
                component.OnApplicationPause(flag);
                break;
            case Callback::Destroy:
                component.OnDestroy();
                break;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + Name(static_cast<int>(callback)) + " of " +
                   component.gameObject().name() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + Name(static_cast<int>(callback)) + " of " +
                   component.gameObject().name());
    }
}

void Engine::RunStarts() {
    // In wake order. A component that is switched off keeps waiting for its Start; a Start may
    // wake new components, which start in the same pass.
    if (mUnstarted.empty())
        return;
    std::vector<Component*> waiting;
    for (size_t i = 0; i < mUnstarted.size(); ++i) {
        Component* component = mUnstarted[i];
        if (!component)
            continue;
        if (!Runs(*component)) {
            if (!component->gameObject().isDestroyed())
                waiting.push_back(component);
            continue;
        }
        // Set before the call, so a Start that throws is not tried again and the component still
        // gets its updates.
        component->mStarted = true;
        mUnstarted[i] = nullptr;
        Invoke(*component, Callback::Start);
    }
    mUnstarted.swap(waiting);
}

void Engine::RunFixedStep() {
    mTime.BeginFixedStep();
    // Components added during this pass are left out; RunFrame starts them after the step, in time
    // for the next one.
    const size_t count = mComponents.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = mComponents[i];
        if (component && component->mStarted && Runs(*component)) {
            Invoke(*component, Callback::FixedUpdate);
        }
    }
    mPhysics.MoveBodies(mTime.fixedDeltaTime());
    DispatchContacts();
    mTime.EndFixedStep();
}

void Engine::DispatchContacts() {
    for (const Physics::Contact& contact : mPhysics.FindNewContacts()) {
        // Each side hears of the other; a side destroyed by the first report hears nothing.
        const std::pair<Collider*, Collider*> sides[] = {{contact.a, contact.b},
                                                         {contact.b, contact.a}};
        for (const auto& [self, other] : sides) {
            GameObject& object = self->gameObject();
            for (size_t i = 0; i < object.components().size(); ++i) {
                Component& component = *object.components()[i];
                // Having started is not required, so OnTriggerEnter can come before Start for a
                // component created in this step's FixedUpdate.
                if (!Runs(component) || object.isDestroyed())
                    continue;
                try {
                    component.OnTriggerEnter(*other);
                } catch (const std::exception& e) {
                    Log::Error("Exception in OnTriggerEnter of " + object.name() + ": " + e.what());
                } catch (...) {
                    Log::Error("Exception in OnTriggerEnter of " + object.name());
                }
            }
        }
    }
}

void Engine::RunUpdates() {
    const size_t count = mComponents.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = mComponents[i];
        if (component && component->mStarted && Runs(*component)) {
            Invoke(*component, Callback::Update);
        }
    }
}

void Engine::Phase(FramePhase phase) {
    // The size is read anew each time: a system first created during a phase is appended and still
    // gets that phase.
    for (size_t i = 0; i < mSystems.size(); ++i) {
        try {
            mSystems[i]->OnPhase(phase);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a platform system: ") + e.what());
        }
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (mApplication.isPaused() == paused)
        return;
    // Changed before the callbacks, so they already see the new state.
    mApplication.SetPausedFlag(paused);
    for (size_t i = 0; i < mComponents.size(); ++i) {
        Component* component = mComponents[i];
        if (component && Runs(*component))
            Invoke(*component, Callback::Pause, paused);
    }
    // An app sent to the background may be ended without another word (Android does so): what
    // the components saved just now, and every save still pending, is on the disk before this
    // returns.
    if (paused)
        FlushPrefs();
}

void Engine::RunFrame() {
    mInput.BeginFrame();
    const double frameSeconds = mBackend.BeginFrame(*this);
    if (mInputInjector)
        mInputInjector(mInput);
    // Closes the feed only after the injector, so injected input counts in the same frame as the
    // backend's.
    mInput.EndFeed();
    const int steps = mTime.BeginFrame(frameSeconds);
    Phase(FramePhase::Input);
    mMainThread.Drain();
    mScenes.ProcessLoads();
    RunStarts();
    // There may be no step at all in a frame, or several. With 2 steps RunStarts runs 4 times:
    // before them, after each, and once more before Update.
    for (int step = 0; step < steps; ++step) {
        RunFixedStep();
        RunStarts();
    }
    Phase(FramePhase::BeforeUpdate);
    RunStarts();
    RunUpdates();
    Phase(FramePhase::AfterUpdate);
    mRoutines.ResumeFrame();
    Phase(FramePhase::Tweens);
    Phase(FramePhase::Render);
    mBackend.Render(*this);
    mRoutines.ResumeEndOfFrame();
    Phase(FramePhase::EndOfFrame);
    // Comes after rendering and the end-of-frame routines, and before compaction, so the slots it
    // blanks are closed in the same frame.
    DestroyPending();
    CompactComponents();
    mBackend.EndFrame(*this);
}

void Engine::Run(long maxFrames) {
    // Quitting is checked between frames, so the frame that asks for it runs to its end.
    for (long frame = 0; !mApplication.quitRequested() && (maxFrames == 0 || frame < maxFrames);
         ++frame) {
        RunFrame();
    }
}

}  // namespace vt
