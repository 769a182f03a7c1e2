#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/FramePacer.h"

namespace vt {
namespace {

// Frame ends at the given times (seconds) and the waits the pacer asks for at each.
struct PacingCase {
    const char* name;
    double rate;
    std::vector<double> ends;
    std::vector<double> waits;
};

class FramePacerTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerTest, WaitsForEachFramesSlot) {
    const PacingCase& c = GetParam();
    FramePacer pacer;
    for (size_t i = 0; i < c.ends.size(); ++i) {
        const double wait = pacer.SecondsToWait(c.ends[i], c.rate);
        EXPECT_NEAR(wait, c.waits[i], 1e-9) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerTest,
    ::testing::Values(
        // The first frame anchors the schedule; quick frames then wait for their 10 ms slots.
        PacingCase{"QuickFrames", 100, {1.000, 1.002, 1.014, 1.027}, {0, 0.008, 0.006, 0.003}},
        // A frame a little late is not waited for, and the next one is due on the old schedule.
        PacingCase{"SlightlyLate", 100, {1.000, 1.013, 1.015}, {0, 0, 0.005}},
        // A frame late by more than a whole period starts a new schedule instead of rushing.
        PacingCase{"Stall", 100, {1.000, 1.050, 1.052}, {0, 0, 0.008}},
        // No rate asked for: never wait, and the schedule restarts when one is asked again.
        PacingCase{"NoRate", 0, {1.000, 1.001}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(FramePacerRateTest, ARateSetAgainStartsAFreshSchedule) {
    FramePacer pacer;
    EXPECT_EQ(pacer.SecondsToWait(1.000, 60), 0);
    EXPECT_EQ(pacer.SecondsToWait(1.005, 0), 0);
    EXPECT_EQ(pacer.SecondsToWait(1.006, 60), 0);
    EXPECT_NEAR(pacer.SecondsToWait(1.010, 60), 1.006 + 1.0 / 60 - 1.010, 1e-9);
}

}  // namespace
}  // namespace vt
