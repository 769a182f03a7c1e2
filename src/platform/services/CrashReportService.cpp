/*
 * Subscribes to the log for the object's lifetime and appends each error line, stamped with local
 * time, to the file at mPath.
 */
#include "platform/services/CrashReportService.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/engine/Log.h"

namespace vt {

CrashReportService::CrashReportService(std::string filePath) : mPath(std::move(filePath)) {
    mSink = Log::AddSink([this](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error)
            Append(std::string(line));
    });
}

CrashReportService::~CrashReportService() {
    // The sink holds this, so it has to go before the members do.
    Log::RemoveSink(mSink);
}

void CrashReportService::Append(const std::string& line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Opening and writing both happen under the lock, so lines from two threads cannot mix.
    std::lock_guard lock(mMutex);
    std::ofstream file(mPath, std::ios::app);
    file << stamp << ' ' << line << '\n';
    ++mCount;
}

}  // namespace vt
