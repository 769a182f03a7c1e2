#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"
#include "services/CrashReportTester.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class CrashReportTesterTest : public test::EngineFixture {};

// Frames (1-based, counted from the first frame the services are seen up) with an exception.
std::vector<int> ExceptionFrames(const LogCapture& log, int framesBefore) {
    std::vector<int> frames;
    int frame = 0;
    for (const auto& line : log.Lines()) {
        if (line.text == "frame")
            ++frame;
        if (line.text.find("test exception please ignore") != std::string::npos) {
            frames.push_back(frame - framesBefore);
        }
    }
    return frames;
}

TEST_F(CrashReportTesterTest, ThrowsEverySixtyOneFramesOnceTheServicesAreUpAndTheLoopGoesOn) {
    // Outlives the tester, whose subscription lets go of it when the engine goes.
    static Event<> servicesReady;
    CrashReportTester& tester = Create("Tester").AddComponent<CrashReportTester>();
    tester.ServicesReady = &servicesReady;
    LogCapture log;
    for (int i = 0; i < 5; ++i) {
        Log::Info("frame");
        Frames(1);
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 0);  // never before the services are up
    servicesReady.Invoke();
    for (int i = 0; i < 130; ++i) {
        Log::Info("frame");
        Frames(1);
    }
    EXPECT_TRUE(tester.isInited);
    EXPECT_EQ(ExceptionFrames(log, 5), (std::vector<int>{1, 62, 123}));
}

}  // namespace
}  // namespace vt
