/*
 * Throws a test exception at a fixed spacing of frame steps, idle until the services report ready.
 */
#include "services/CrashReportTester.h"

#include <stdexcept>

namespace vt {

void CrashReportTester::Start() {
    updatesBeforeException = 0;
    if (ServicesReady)
        mServicesReady = Subscription(*ServicesReady, [this] { OnServicesInitCompleted(); });
}

void CrashReportTester::Update() {
    if (!isInited)
        return;
    throwExceptionEvery60Updates();
}

void CrashReportTester::throwExceptionEvery60Updates() {
    if (updatesBeforeException >= 1) {
        --updatesBeforeException;
        return;
    }
    // Set before the throw, which ends the call: 60 calls then count down to 0 and the 61st
    // throws.
    updatesBeforeException = 60;
    throw std::runtime_error("test exception please ignore");
}

}  // namespace vt
