/*
 * Runs a supplied check on a worker thread and passes its status to a callback there. One thread
 * member serves all calls, so checks run one after another, and the destructor waits for the last.
 */
#include "platform/services/ServiceBootstrap.h"

#include <unistd.h>

#include <string>

namespace vt {

// Destroying a std::thread that is still joinable ends the program, hence the join.
ServiceBootstrap::~ServiceBootstrap() {
    if (mWorker.joinable())
        mWorker.join();
}

// Blocks until an earlier check and its callback are done. The callback must not call this method,
// or the worker would try to join itself.
void ServiceBootstrap::CheckAndFixDependenciesAsync(Callback callback) {
    if (mWorker.joinable())
        mWorker.join();
    // The check is copied into the thread, which therefore uses no member of this object.
    mWorker = std::thread([check = mCheck, callback = std::move(callback)] {
        const DependencyStatus status = check ? check() : DependencyStatus::UnavailableOther;
        if (callback)
            callback(status);
    });
}

ServiceBootstrap::Check ServiceBootstrap::WritableFolderCheck(const std::string& folder) {
    return [folder] {
        // Any failure of access, such as a folder that does not exist, is reported as
        // UnavailablePermission.
        return access(folder.c_str(), W_OK) == 0 ? DependencyStatus::Available
                                                 : DependencyStatus::UnavailablePermission;
    };
}

const char* ServiceBootstrap::ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace vt
