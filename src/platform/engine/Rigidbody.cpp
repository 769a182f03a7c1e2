/*
 * Enrolls the body with the engine's physics on waking and withdraws it on destruction.
 */
#include "platform/engine/Rigidbody.h"

#include "platform/engine/Engine.h"

namespace vt {

void Rigidbody::Awake() {
    engine().physics().Add(*this);
}

void Rigidbody::OnDestroy() {
    engine().physics().Remove(*this);
}

}  // namespace vt
