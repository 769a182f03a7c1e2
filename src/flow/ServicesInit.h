#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

// Starts the platform services: asks the service bootstrap to check their dependencies and,
// once they are available, raises OnServicesInitCompleted (the remote configuration fetch and
// the crash-report hook wait for it). When they are not available it logs the status and raises
// OnServicesInitFailed instead, so that start-up can go on with the built-in defaults.
class ServicesInit : public Component {
public:
    static inline Event<> OnServicesInitCompleted;
    static inline Event<> OnServicesInitFailed;

protected:
    void Start() override;
};

}  // namespace vt
