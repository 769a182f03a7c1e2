#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vt {

// The plain name of a type ("GameMgr"), without its namespace.
std::string TypeName(const std::type_info& type);

// The base of the components of which exactly one exists for the whole run of the application
// (the session, the asset loader, the share). The first one to wake registers itself and
// survives scene changes; a copy that a later scene brings destroys its own object when it wakes.
// Instance finds the registered one, or one in the loaded scenes. It never makes one: a scene
// places each of them with its references set, and one made on demand would have none, so a
// missing instance is logged as an error and answered with null.
template <typename T>
class Singleton : public Component {
public:
    static T* Instance();
    // The registered instance, without finding or making one.
    static T* Registered() { return sInstance.expired() ? nullptr : sInstanceRaw; }

protected:
    void Awake() override;

    // Derived classes that override Awake call this first and stop when it returns false
    // (the object is a second copy and is being destroyed).
    bool RegisterInstance();

private:
    static void Register(T* instance);

    static inline T* sInstanceRaw = nullptr;
    static inline std::weak_ptr<void> sInstance;
};

template <typename T>
T* Singleton<T>::Instance() {
    if (T* registered = Registered())
        return registered;
    Engine* engine = Engine::Current();
    if (T* found = engine ? engine->FindObjectOfType<T>(true) : nullptr) {
        Register(found);
        return found;
    }
    Log::Error("No " + TypeName(typeid(T)) + " in the scene");
    return nullptr;
}

template <typename T>
void Singleton<T>::Register(T* instance) {
    sInstanceRaw = instance;
    sInstance = instance->gameObject().lifetime();
}

template <typename T>
bool Singleton<T>::RegisterInstance() {
    T* self = static_cast<T*>(this);
    if (T* registered = Registered(); registered && registered != self) {
        gameObject().Destroy();
        return false;
    }
    Register(self);
    if (!transform().parent())
        engine().scenes().DontDestroyOnLoad(gameObject());
    return true;
}

template <typename T>
void Singleton<T>::Awake() {
    RegisterInstance();
}

}  // namespace vt
