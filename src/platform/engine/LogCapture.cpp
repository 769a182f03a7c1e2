/*
 * Registers a sink with Log for the object's lifetime and stores a copy of each line it receives.
 * The sink runs on whichever thread logs, so mMutex guards mLines there and in the queries. The
 * queries return copies or counts, so no caller holds a reference into the list.
 */
#include "platform/engine/LogCapture.h"

#include <algorithm>

namespace vt {

LogCapture::LogCapture(bool muteStderr) : mMuted(muteStderr) {
    if (mMuted)
        Log::SetQuiet(true);
    // The lambda keeps this, so the object must stay at its address. The text is only a view and
    // is copied into an owned string.
    mSink = Log::AddSink([this](Log::Level level, std::string_view text) {
        std::lock_guard lock(mMutex);
        mLines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(mSink);
    if (mMuted)
        Log::SetQuiet(false);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> texts;
    for (const Line& line : mLines)
        texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(const std::string& text) const {
    std::lock_guard lock(mMutex);
    return std::any_of(mLines.begin(), mLines.end(),
                       [&](const Line& line) { return line.text == text; });
}

int LogCapture::CountContaining(const std::string& text) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mLines.begin(), mLines.end(), [&](const Line& line) {
        // An empty text matches every line, since find returns 0 for it.
        return line.text.find(text) != std::string::npos;
    }));
}

int LogCapture::Count(Log::Level level) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mLines.begin(), mLines.end(),
                                          [&](const Line& line) { return line.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
}

}  // namespace vt
