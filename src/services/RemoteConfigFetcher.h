#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/RemoteConfigService.h"

namespace vt {

// Fetches the game's tuning values and song catalogue from the remote configuration service once
// per start, after registering the built-in defaults for the two keys the game reads
// ("GameConfig" and "Songs"), and reports through onCompleted. Start-up waits for that report.
class RemoteConfigFetcher : public Component {
public:
    // true when the fetch task completed (whatever the fetch itself brought), false otherwise.
    static inline Event<bool> onCompleted;

    void SetDefaultValue();
    void OnServicesInitCompleted();
    void FetchDataAsync();
    void FetchComplete(RemoteConfigService::TaskStatus task);

    bool isDevelopMode = false;
    // The service bootstrap's reports, set in the scene: the fetch starts once the services are
    // up, and reports false at once when they cannot start.
    Event<>* ServicesReady = nullptr;
    Event<>* ServicesFailed = nullptr;

protected:
    void Start() override;

private:
    void Report(bool result);
    RemoteConfigService& service() const;

    Subscription mServicesReady;
    Subscription mServicesFailed;
};

}  // namespace vt
