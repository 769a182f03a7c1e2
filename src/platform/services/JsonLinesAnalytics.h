#pragma once

#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace vt {

// The desktop's analytics: every event is appended to a file as one JSON line
// {"time": ISO time, "event": "level_start", "level": name, "score": text}. The events of this
// run are also kept in memory for tests and the autoplay report.
class JsonLinesAnalytics : public AnalyticsService {
public:
    struct Record {
        std::string event;
        std::string level;
        std::string score;
    };

    explicit JsonLinesAnalytics(std::string filePath);

    void Initialize() override;
    void LevelStart(const std::string& level, const std::string& score) override;
    void LevelRestart(const std::string& level, const std::string& score) override;
    void LevelSkipped(const std::string& level, const std::string& score) override;
    void LevelFailed(const std::string& level, const std::string& score) override;
    void LevelComplete(const std::string& level, const std::string& score) override;

    bool initialized() const { return mInitialized; }
    const std::vector<Record>& records() const { return mRecords; }

private:
    void Write(const std::string& event, const std::string& level, const std::string& score);

    std::string mPath;
    bool mInitialized = false;
    std::vector<Record> mRecords;
};

}  // namespace vt
