/*
 * Creates the desktop's platform services and registers each with the engine under the type it
 * will be looked up by, so the ad network, analytics and share sheet are found by their general
 * types rather than by the classes made here. The services that keep files get separate file names
 * in one data folder. Remote configuration reaches the web through a function that turns a
 * finished request into a plain Response. Notifications are registered first and then fetched back
 * from the engine to log the reminders that came due.
 */
#include "app/Services.h"

#include <memory>

#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Font.h"
#include "platform/net/WebRequest.h"
#include "platform/services/ClipboardShareSheet.h"
#include "platform/services/CrashReportService.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/NotificationService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ServiceBootstrap.h"
#include "platform/services/StandInAdNetwork.h"

namespace vt {
namespace {

// The remote configuration's transport: a GET with a time-out, answered on the main thread.
RemoteConfigService::Transport WebTransport(Engine& engine) {
    // The engine is captured by reference, so it must outlive every call of the returned function.
    return
        [&engine](const std::string& url, std::function<void(RemoteConfigService::Response)> done) {
            // Shared, because the completion callback reads the request after this function has
            // returned; the callback's copy keeps it alive until then.
            auto request = std::make_shared<WebRequest>(WebRequest::Get(engine, url));
            request->SetTimeout(std::chrono::seconds(10));
            request->SetMaxDownloadBytes(RemoteConfigService::kMaxBytes);
            request->SendWebRequest([request, done] {
                // Nothing is judged here: error flags, status and body are passed on together, and
                // done is called whatever they say.
                RemoteConfigService::Response response;
                response.networkError = request->isNetworkError();
                response.tooLarge = request->isTooLarge();
                response.httpStatus = static_cast<int>(request->responseCode());
                response.body = request->text();
                const std::string retry = request->GetResponseHeader("Retry-After");
                // Retry-After may also hold a date, which the digit test turns away. At most six
                // digits (999999) keeps std::stoi within int, and the empty test keeps it from
                // throwing: "120" gives 120 seconds, "1000000" is ignored.
                if (!retry.empty() && retry.find_first_not_of("0123456789") == std::string::npos &&
                    retry.size() < 7) {
                    response.retryAfterSeconds = std::stoi(retry);
                }
                done(response);
            });
        };
}

}  // namespace

void Services::Install(Engine& engine, const Settings& settings,
                       std::function<void(const std::string&)> clipboard) {
    const std::string data = engine.application().persistentDataPath();
    engine.SetService<CrashReportService>(
        std::make_shared<CrashReportService>(data + "/crash_reports.log"));
    engine.SetService<AdService>(std::make_shared<StandInAdNetwork>(
        engine,
        StandInAdNetwork::Settings{settings.adFill, settings.adFail, settings.adSeconds, 0.5f}));
    engine.SetService<AnalyticsService>(
        std::make_shared<JsonLinesAnalytics>(data + "/analytics.jsonl"));
    engine.SetService<ShareSheet>(std::make_shared<ClipboardShareSheet>(std::move(clipboard)));
    engine.SetService<RemoteConfigService>(std::make_shared<RemoteConfigService>(
        settings.remoteConfigUrl, data + "/remote_config.json", engine.mainThread(),
        WebTransport(engine)));
    engine.SetService<NotificationService>(
        std::make_shared<NotificationService>(data + "/notifications.json"));
    engine.SetService<ServiceBootstrap>(
        std::make_shared<ServiceBootstrap>(ServiceBootstrap::WritableFolderCheck(data)));
    // The UI measures its texts with the font they are drawn in, so that each fits its box.
    if (auto font =
            Font::Load(engine.application().streamingAssetsPath() + "/" + Font::kUiFontFile))
        engine.SetService<Font>(std::move(font));
    // A reminder that came due while the game was closed is shown now.
    auto& notifications = engine.Service<NotificationService>();
    notifications.TakeDueAtStart(NotificationService::Clock::now());
    for (const auto& due : notifications.dueAtStart()) {
        Log::Info("Reminder: " + due.notification.title + " " + due.notification.text);
    }
}

}  // namespace vt
