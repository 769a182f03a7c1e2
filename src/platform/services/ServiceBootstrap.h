#pragma once

#include <functional>
#include <thread>

namespace vt {

// Checks, on a worker thread, that the platform services can run, and reports the status to a
// callback on that worker thread. The statuses are the service platform's own numbers.
class ServiceBootstrap {
public:
    enum class DependencyStatus {
        Available = 0,
        UnavailableDisabled = 1,
        UnavailableInvalid = 2,
        UnavailableMissing = 3,
        UnavailablePermission = 4,
        UnavailableUpdateRequired = 5,
        UnavailableUpdating = 6,
        UnavailableOther = 7,
    };
    using Check = std::function<DependencyStatus()>;
    using Callback = std::function<void(DependencyStatus)>;

    // The check decides the status; the desktop's default finds the data folder writable.
    explicit ServiceBootstrap(Check check) : mCheck(std::move(check)) {}
    ~ServiceBootstrap();
    ServiceBootstrap(const ServiceBootstrap&) = delete;
    ServiceBootstrap& operator=(const ServiceBootstrap&) = delete;

    void CheckAndFixDependenciesAsync(Callback callback);
    // The service platform's default application instance; the game asks for it and does not
    // use it.
    const char* DefaultInstance() const { return "[DEFAULT]"; }

    static Check WritableFolderCheck(const std::string& folder);
    static const char* ToString(DependencyStatus status);

private:
    Check mCheck;
    std::thread mWorker;
};

}  // namespace vt
