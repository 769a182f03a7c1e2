#include "flow/ServicesInit.h"

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PendingWork.h"
#include "platform/services/ServiceBootstrap.h"

namespace vt {

void ServicesInit::Start() {
    Engine& game = engine();
    ServiceBootstrap& bootstrap = game.Service<ServiceBootstrap>();
    // The check answers on the bootstrap's worker thread; the answer is handed to the main thread
    // so that the listeners' work (starting a fetch) happens in the frame loop. The promise holds
    // a headless clock until the answer is there, so start-up takes the same game time on any
    // machine.
    auto promise = std::make_shared<PendingWork>(game.mainThread().Expect());
    bootstrap.CheckAndFixDependenciesAsync(
        [&game, &bootstrap, promise](ServiceBootstrap::DependencyStatus status) {
            game.mainThread().Post([&bootstrap, status] {
                if (status != ServiceBootstrap::DependencyStatus::Available) {
                    Log::Error(std::string("Could not resolve all service dependencies: ") +
                               ServiceBootstrap::ToString(status));
                    if (OnServicesInitFailed.HasSubscribers())
                        OnServicesInitFailed.Invoke();
                    return;
                }
                Log::Info("Services initialisation completed");
                (void)bootstrap.DefaultInstance();
                if (OnServicesInitCompleted.HasSubscribers())
                    OnServicesInitCompleted.Invoke();
            });
            promise->Done();
        });
}

}  // namespace vt
