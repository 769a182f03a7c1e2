#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "content/LatencyCalibration.h"

namespace vt {
namespace {

struct TapCase {
    std::string name;
    // Each tap's distance from its beat in milliseconds, beat by beat from the first; a
    // sentinel of 9999 skips that beat.
    std::vector<int> deviationsMs;
    std::optional<int> offsetMs;
    int kept;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kSkip = 9999;

class LatencyCalibrationTest : public testing::TestWithParam<TapCase> {};

TEST_P(LatencyCalibrationTest, TheOffsetIsTheMedianOfTheTapsThatAgree) {
    const TapCase& c = GetParam();
    LatencyCalibration calibration;
    for (size_t beat = 0; beat < c.deviationsMs.size(); ++beat) {
        if (c.deviationsMs[beat] != kSkip)
            calibration.AddTap(LatencyCalibration::BeatTime(static_cast<int>(beat)) +
                               c.deviationsMs[beat] / 1000.0);
    }
    EXPECT_EQ(calibration.OffsetMs(), c.offsetMs);
    EXPECT_EQ(calibration.keptCount(), c.kept);
}

std::vector<int> Steady(int ms, int count = LatencyCalibration::kBeats) {
    return std::vector<int>(static_cast<size_t>(count), ms);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, LatencyCalibrationTest,
    testing::Values(
        TapCase{"OnTheBeat", Steady(0), 0, 16}, TapCase{"Late", Steady(120), 120, 16},
        TapCase{"Early", Steady(-45), -45, 16},
        // Jitter around 80 ms late, with two slips (a double tap, a tap a beat's half off) that
        // are dropped rather than pulling the figure.
        TapCase{
            "Noisy", {70, 95, 80, 62, 88, 79, 290, 83, 91, 75, -200, 84, 77, 86, 80, 78}, 80, 14},
        // Later than half a beat is the next beat's early tap: 350 ms late reads as 250 early
        // (the last beat has no next one, and its tap is dropped).
        TapCase{"PastHalfABeat", Steady(350), -250, 15},
        TapCase{"TooFewTaps", Steady(100, 7), std::nullopt, 7},
        TapCase{"JustEnough", Steady(100, 8), 100, 8},
        TapCase{
            "TooFewAgree",
            {0, 150, -150, 0, 150, -150, 0, 150, -150, 0, 150, -150, kSkip, kSkip, kSkip, kSkip},
            std::nullopt,
            4},
        TapCase{"NoTaps", {}, std::nullopt, 0}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST(LatencyCalibrationTrack, IsSixteenBeatsAtAHundredAMinute) {
    EXPECT_DOUBLE_EQ(LatencyCalibration::BeatTime(1) - LatencyCalibration::BeatTime(0), 0.6);
    EXPECT_DOUBLE_EQ(LatencyCalibration::BeatTime(15), LatencyCalibration::kFirstBeat + 9.0);
    EXPECT_GT(LatencyCalibration::Length(), LatencyCalibration::BeatTime(15));
}

}  // namespace
}  // namespace vt
