/*
 * Connects a component to its object and, through it, to the engine's services. The component must
 * already be attached to an object, since these methods go through mGameObject unchecked.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"

namespace vt {

Component::~Component() = default;

Transform& Component::transform() const {
    return mGameObject->transform();
}
Engine& Component::engine() const {
    return mGameObject->engine();
}
Time& Component::time() const {
    return engine().time();
}
Input& Component::input() const {
    return engine().input();
}
Random& Component::random() const {
    return engine().random();
}
Application& Component::application() const {
    return engine().application();
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    // On an inactive object only the flag changes; the engine reads it when the object becomes
    // active.
    if (!mGameObject->activeInHierarchy() || mGameObject->isDestroyed())
        return;
    if (enabled) {
        engine().OnComponentActivated(*this);
    } else {
        engine().OnComponentDeactivated(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return mEnabled && mGameObject->activeInHierarchy() && !mGameObject->isDestroyed();
}

// The routine is tied to the object's lifetime, so disabling this component does not by itself end
// it.
void Component::StartRoutine(Routine routine) {
    engine().routines().Start(std::move(routine), mGameObject->lifetime(), mGameObject->name());
}

}  // namespace vt
