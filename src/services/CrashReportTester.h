#pragma once

#include <atomic>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

// Proves that error reports reach the crash-report service: once the services are up it throws
// "test exception please ignore" from its frame step at once and then every 61 frames, for as
// long as it exists. A build contains it only if a scene places it.
class CrashReportTester : public Component {
public:
    void OnServicesInitCompleted() { isInited = true; }
    void throwExceptionEvery60Updates();

    int updatesBeforeException = 0;
    // The service bootstrap's report that the services are up, set in the scene.
    Event<>* ServicesReady = nullptr;
    // Set from the services' start-up, read by the frame step.
    std::atomic<bool> isInited{false};

protected:
    void Start() override;
    void Update() override;

private:
    Subscription mServicesReady;
};

}  // namespace vt
