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
    testing::Values(TapCase{"OnTheBeat", Steady(0), 0, 12}, TapCase{"Late", Steady(120), 120, 12},
                    TapCase{"Early", Steady(-45), -45, 12},
                    // Jitter around 80 ms late, with two slips (a double tap, a tap far off) that
                    // are dropped rather than pulling the figure.
                    TapCase{"Noisy", {70, 95, 80, 62, 88, 290, 82, 91, -200, 84, 77, 86}, 83, 10},
                    // The whole offset range, each tap nearest its own click.
                    TapCase{"HalfASecondLate", Steady(500), 500, 12},
                    TapCase{"HalfASecondEarly", Steady(-500), -500, 12},
                    // An even count takes the mean of the middle two, and the two slips, both late,
                    // neither pull the middle nor stay among the taps counted.
                    TapCase{"EvenCountWithLopsidedSlips",
                            {60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 420, 430},
                            105,
                            10},
                    TapCase{"TooFewTaps", Steady(100, 7), std::nullopt, 7},
                    TapCase{"JustEnough", Steady(100, 8), 100, 8},
                    TapCase{"TooFewAgree",
                            {0, 150, -150, 0, 150, -150, 0, 150, -150, kSkip, kSkip, kSkip},
                            std::nullopt,
                            3},
                    TapCase{"NoTaps", {}, std::nullopt, 0}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST(LatencyCalibrationTrack, IsTwelveBeatsAtFiftyAMinuteWithRoomForTheLatestTap) {
    EXPECT_DOUBLE_EQ(LatencyCalibration::BeatTime(1) - LatencyCalibration::BeatTime(0), 1.2);
    EXPECT_DOUBLE_EQ(LatencyCalibration::BeatTime(11), LatencyCalibration::kFirstBeat + 13.2);
    EXPECT_GT(LatencyCalibration::Length(), LatencyCalibration::BeatTime(11) + 0.5);
    EXPECT_GE(LatencyCalibration::BeatTime(0), 0.5) << "room for the earliest tap";
}

}  // namespace
}  // namespace vt
