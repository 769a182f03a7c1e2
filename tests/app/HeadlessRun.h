#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt::test {

// A whole game without a window, as the program runs it with --headless --autoplay MODE --song
// SONG --seed SEED and any further words: start-up, the menu, the song chosen by its id, the
// run played by the autoplay rider, the result, and the rider's report (null when none came).
// lines, when given, receives the run's log.
inline nlohmann::json PlayHeadless(const std::string& mode, const std::string& song, unsigned seed,
                                   const std::string& assets, TempDir& data,
                                   std::vector<std::string> more = {},
                                   std::vector<std::string>* lines = nullptr) {
    const std::string report = data.File("report.json");
    const std::string seedText = std::to_string(seed);
    std::vector<const char*> argv = {"vromtune", "--headless",  "--autoplay", mode.c_str(),
                                     "--song",   song.c_str(),  "--seed",     seedText.c_str(),
                                     "--report", report.c_str()};
    for (const std::string& word : more)
        argv.push_back(word.c_str());
    std::string error;
    auto line = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), error);
    EXPECT_TRUE(line) << error;
    if (!line)
        return {};
    HeadlessBackend backend;
    LogCapture log;
    const int code = Game::Run(backend, *line, {assets, data.str()}, &backend);
    EXPECT_EQ(code, 0);
    if (lines)
        *lines = log.Texts();
    std::ifstream file(report);
    if (!file)
        return {};
    return nlohmann::json::parse(file, nullptr, false);
}

// The game time of the first change to the named state in a report, or -1.
inline double StateTime(const nlohmann::json& report, const std::string& state) {
    if (!report.is_object() || !report.contains("states"))
        return -1;
    for (const auto& change : report["states"]) {
        if (change["state"] == state)
            return change["time"].get<double>();
    }
    return -1;
}

}  // namespace vt::test
