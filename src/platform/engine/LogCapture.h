#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace vt {

// Collects every log line written while it exists (tests use it to check log texts).
class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    explicit LogCapture(bool muteStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(const std::string& text) const;  // a line equal to text
    int Count(Log::Level level) const;
    // How many lines hold the text somewhere.
    int CountContaining(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<Line> mLines;
    int mSink = 0;
    bool mMuted = false;
};

}  // namespace vt
