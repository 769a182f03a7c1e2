#pragma once

#include <string>

namespace vt {

// Level events for the analytics side: one level per song, named by the song. The score is
// optional; the game passes none (an empty text).
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void Initialize() = 0;
    virtual void LevelStart(const std::string& level, const std::string& score = "") = 0;
    virtual void LevelRestart(const std::string& level, const std::string& score = "") = 0;
    virtual void LevelSkipped(const std::string& level, const std::string& score = "") = 0;
    virtual void LevelFailed(const std::string& level, const std::string& score = "") = 0;
    virtual void LevelComplete(const std::string& level, const std::string& score = "") = 0;
};

}  // namespace vt
