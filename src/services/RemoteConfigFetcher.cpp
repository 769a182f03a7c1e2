/*
 * Brings remote values into the game at start and tells its listeners how that went. Start
 * subscribes to the two service reports and registers the defaults. The ready report leads through
 * OnServicesInitCompleted and FetchDataAsync to FetchComplete, which activates what a successful
 * fetch brought and ends in Report; the failure report goes straight to Report. A result of true
 * can therefore also mean that nothing new was activated.
 */
#include "services/RemoteConfigFetcher.h"

#include <chrono>
#include <ctime>
#include <map>

#include "foundations/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// A date and time in its plain text form, as the log lines show it.
std::string DateText(RemoteConfigService::Clock::time_point when) {
    const std::time_t seconds = RemoteConfigService::Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // With a four-digit year the text takes 19 characters and a terminator, which fits.
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

}  // namespace

RemoteConfigService& RemoteConfigFetcher::service() const {
    return engine().Service<RemoteConfigService>();
}

void RemoteConfigFetcher::Start() {
    if (ServicesReady)
        mServicesReady = Subscription(*ServicesReady, [this] { OnServicesInitCompleted(); });
    // When the services cannot start no fetch is made; start-up then goes on as after a failed
    // fetch, with the built-in defaults.
    if (ServicesFailed)
        mServicesFailed = Subscription(*ServicesFailed, [this] { Report(false); });
    SetDefaultValue();
}

void RemoteConfigFetcher::SetDefaultValue() {
    std::map<std::string, std::string> defaults;
    defaults["GameConfig"] = Config::Remote.ToJsonText();
    // A catalogue that cannot be loaded still registers its key, with an empty text.
    defaults["Songs"] = application().LoadPackagedText("Songs").value_or("");
    service().SetDefaults(defaults);
}

void RemoteConfigFetcher::OnServicesInitCompleted() {
    // Read, changed and written back, so the other settings keep their values.
    RemoteConfigService::Settings settings = service().settings();
    settings.developerMode = isDevelopMode;
    service().SetSettings(settings);
    FetchDataAsync();
}

void RemoteConfigFetcher::FetchDataAsync() {
    // The answer may arrive after this object is gone. The callback holds a plain this, so the
    // lifetime is checked before this is used.
    std::weak_ptr<void> alive = gameObject().lifetime();
    service().FetchAsync(std::chrono::seconds(0),
                         [this, alive](RemoteConfigService::TaskStatus task) {
                             if (!alive.expired())
                                 FetchComplete(task);
                         });
}

void RemoteConfigFetcher::FetchComplete(RemoteConfigService::TaskStatus task) {
    using Status = RemoteConfigService::LastFetchStatus;
    using Reason = RemoteConfigService::FetchFailureReason;
    if (task == RemoteConfigService::TaskStatus::Cancelled) {
        Log::Info("RemoteConfig Fetch canceled.");
        Report(false);
        return;
    }
    if (task == RemoteConfigService::TaskStatus::Faulted) {
        Log::Info("RemoteConfig Fetch encountered an error.");
        Report(false);
        return;
    }
    Log::Info("RemoteConfig Fetch completed.");
    // A completed task can still stand for a pending or failed fetch, so the fetch's own status is
    // examined separately.
    const RemoteConfigService::FetchInfo info = service().info();
    switch (info.status) {
        case Status::Success:
            // The one case that activates anything; the others only log.
            service().ActivateFetched();
            Log::Info("RemoteConfig Remote data loaded and ready (last fetch time " +
                      DateText(info.fetchTime) + ").");
            break;
        case Status::Pending:
            Log::Info("RemoteConfig Latest Fetch call still pending.");
            break;
        case Status::Failure:
            // A failure with some other reason passes without a log line and still reaches the
            // report below.
            if (info.reason == Reason::Throttled) {
                Log::Info("RemoteConfig Fetch throttled until " + DateText(info.throttledEndTime));
            } else if (info.reason == Reason::Error) {
                Log::Info("RemoteConfig Fetch failed for unknown reason");
            }
            break;
    }
    Report(true);
}

// The event is static, so its subscribers hear the result of whichever fetcher reports.
void RemoteConfigFetcher::Report(bool result) {
    if (onCompleted.HasSubscribers())
        onCompleted.Invoke(result);
}

}  // namespace vt
