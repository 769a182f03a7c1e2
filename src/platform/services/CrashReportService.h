#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace vt {

// Collects error reports: every error line of the log (the frame loop logs each exception a
// component throws as an error) is appended, with its time, to a file in the data folder, so a
// build can prove that its error reports arrive. Errors come from any thread (the writer threads
// report failed saves), so the appending is one at a time.
class CrashReportService {
public:
    explicit CrashReportService(std::string filePath);
    ~CrashReportService();
    CrashReportService(const CrashReportService&) = delete;
    CrashReportService& operator=(const CrashReportService&) = delete;

    const std::string& path() const { return mPath; }
    int reportCount() const { return mCount.load(); }

private:
    void Append(const std::string& line);

    std::string mPath;
    int mSink = 0;
    std::mutex mMutex;
    std::atomic<int> mCount{0};
};

}  // namespace vt
