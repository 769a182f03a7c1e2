/*
 * Turns each level event into a record in memory and one JSON line in a file. The five level
 * methods differ only in the event name they hand to Write, which does the rest on the caller's
 * thread. Initialize only sets a flag; Write does not depend on it.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace vt {
namespace {

std::string NowIso() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // UTC, so that the literal Z in the format is true.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string filePath) : mPath(std::move(filePath)) {}

void JsonLinesAnalytics::Initialize() {
    mInitialized = true;
}

void JsonLinesAnalytics::LevelStart(const std::string& level, const std::string& score) {
    Write("level_start", level, score);
}
void JsonLinesAnalytics::LevelRestart(const std::string& level, const std::string& score) {
    Write("level_restart", level, score);
}
void JsonLinesAnalytics::LevelSkipped(const std::string& level, const std::string& score) {
    Write("level_skipped", level, score);
}
void JsonLinesAnalytics::LevelFailed(const std::string& level, const std::string& score) {
    Write("level_failed", level, score);
}
void JsonLinesAnalytics::LevelComplete(const std::string& level, const std::string& score) {
    Write("level_complete", level, score);
}

void JsonLinesAnalytics::Write(const std::string& event, const std::string& level,
                               const std::string& score) {
    // Kept before the file is touched, so records() has the event even when the write fails.
    mRecords.push_back({event, level, score});
    const nlohmann::json line = {
        {"time", NowIso()}, {"event", event}, {"level", level}, {"score", score}};
    std::ofstream file(mPath, std::ios::app);
    // dump with replacement: a song name that is not valid UTF-8 must not throw.
    file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // A failed open leaves the stream in a failed state, so this one check after the write catches
    // it too.
    if (!file)
        Log::Warning("Cannot write the analytics event " + event + " to " + mPath);
}

}  // namespace vt
