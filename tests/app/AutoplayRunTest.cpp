#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

// A whole game without a window: start-up, the menu, a packaged song chosen by its id, the run
// played by the autoplay rider, the result, and the rider's report.
nlohmann::json PlaySong(const std::string& mode, const std::string& song, test::TempDir& data) {
    const std::string report = data.File("report.json");
    const std::string assets = (test::SourceDir() / "assets").string();
    const char* argv[] = {"vromtune",   "--headless", "--autoplay", mode.c_str(), "--song",
                          song.c_str(), "--seed",     "7",          "--report",   report.c_str()};
    std::string error;
    auto line = CommandLine::Parse(10, argv, error);
    EXPECT_TRUE(line) << error;
    if (!line)
        return {};
    HeadlessBackend backend;
    LogCapture log;
    const int code = Game::Run(backend, *line, {assets, data.str()}, &backend);
    EXPECT_EQ(code, 0);
    std::ifstream file(report);
    if (!file)
        return {};
    return nlohmann::json::parse(file, nullptr, false);
}

class AutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::SourceDir() / "assets/Audios/the-entertainer.bin")) {
            GTEST_SKIP() << "the packaged songs are not built";
        }
    }
    test::TempDir data;
};

TEST_F(AutoplayRunTest, APerfectRunWinsWithThreeStarsAndNoCollision) {
    const nlohmann::json report = PlaySong("perfect", "the-entertainer", data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["stars"], 3);
    EXPECT_EQ(report["collisions"], 0);
    EXPECT_EQ(report["beats"], report["notes"]);
    EXPECT_GT(report["perfectShare"].get<double>(), 0.8);
    EXPECT_LT(report["sync"]["beatErrorMs"]["max"].get<double>(), 1000.0 / 60 + 1000.0 / 120 + 0.5);
    EXPECT_LT(report["sync"]["audioErrorMs"]["max"].get<double>(), 1000.0 / 44100 + 1e-3);
    EXPECT_EQ(report["percent"], 100);
}

TEST_F(AutoplayRunTest, ACrashRunLoses) {
    const nlohmann::json report = PlaySong("crash", "fur-elise", data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "lose");
    EXPECT_GE(report["collisions"].get<int>(), 3);
    EXPECT_EQ(report["lives"], 0);
    EXPECT_LT(report["percent"].get<int>(), 100);
}

}  // namespace
}  // namespace vt
