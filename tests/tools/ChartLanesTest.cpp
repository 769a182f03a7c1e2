#include "tools/ChartLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "foundations/Config.h"

namespace vt {
namespace {

using Line = PerfectLine;

// The line a rider who steers at the chart's speed can take through the vehicles on the lanes
// given, passing each perfectly if it can: the number of vehicles it passes otherwise, or -1
// when it must touch one.
int MissedOnTheBestLine(const std::vector<double>& beats, const std::vector<int>& lanes) {
    std::vector<Line::Vehicle> vehicles;
    std::vector<Line::Gate> gates;
    for (size_t i = 0; i < beats.size(); ++i) {
        vehicles.push_back(Line::OnLane(beats[i], lanes[i], ChartLanes::IsLarge(beats, i)));
        Line::Gate gate{beats[i], Line::PerfectPlaces(vehicles.back().x), {}};
        gate.costs.assign(gate.places.size(), 0.0f);
        gates.push_back(gate);
    }
    const auto line = Line::Best(beats.front() - Config::ObstacleMoveTime, 0, ChartLanes::kSteering,
                                 gates, vehicles);
    if (!line)
        return -1;
    return static_cast<int>(gates.size() - line->legs.size());
}

// The line the lanes were chosen for reaches every vehicle's side in time, passes it perfectly,
// touches no vehicle on the way and keeps to the chart's steering.
void ExpectTheLineItLaidPassesEveryVehiclePerfectly(const std::vector<double>& beats,
                                                    const std::vector<int>& lanes) {
    const std::vector<Line::Leg> legs = ChartLanes::LineOf(beats);
    ASSERT_EQ(legs.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i) {
        const Line::Vehicle vehicle =
            Line::OnLane(beats[i], lanes[i], ChartLanes::IsLarge(beats, i));
        EXPECT_DOUBLE_EQ(legs[i].end, beats[i]);
        EXPECT_TRUE(Line::IsPerfect(legs[i].to, vehicle.x)) << "vehicle " << i;
        const float move = std::abs(legs[i].to - legs[i].from);
        EXPECT_TRUE(move == 0 || move >= ChartLanes::kSteering.shortest) << "leg " << i;
        EXPECT_LE(std::abs(legs[i].Speed()), ChartLanes::kSteering.speed + 1e-3f) << "leg " << i;
        for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(legs.size(), i + 4); ++j)
            ASSERT_TRUE(Line::Clear(legs[j], vehicle)) << "leg " << j << " and vehicle " << i;
    }
}

// Beats with gaps drawn from lo to hi seconds, now and then a rest long enough for a large
// vehicle.
std::vector<double> Beats(int count, double lo, double hi, std::uint64_t seed) {
    std::vector<double> beats{5.0};
    for (int i = 1; i < count; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double share = static_cast<double>(seed >> 11) / static_cast<double>(1ull << 53);
        const bool rest = (seed >> 7) % 23 == 0;
        beats.push_back(beats.back() + (rest ? 1.2 : lo + (hi - lo) * share));
    }
    return beats;
}

struct Density {
    const char* name;
    double lo, hi;
};

class ChartLanesDensity : public testing::TestWithParam<Density> {};

// On charts as sparse as the easiest tab and as dense as the hardest, every lane is one of the
// four beside the centre, and one line passes every vehicle perfectly at the chart's speed.
TEST_P(ChartLanesDensity, LeaveALineThatPassesEveryVehiclePerfectly) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const std::vector<double> beats = Beats(300, GetParam().lo, GetParam().hi, seed);
        const std::vector<int> lanes = ChartLanes::Of(beats);
        ASSERT_EQ(lanes.size(), beats.size());
        for (int lane : lanes)
            ASSERT_TRUE(lane == -2 || lane == -1 || lane == 1 || lane == 2) << lane;
        EXPECT_EQ(MissedOnTheBestLine(beats, lanes), 0) << "seed " << seed;
        ExpectTheLineItLaidPassesEveryVehiclePerfectly(beats, lanes);
        EXPECT_EQ(ChartLanes::Of(beats), lanes) << "the same beats, the same lanes";
    }
}

INSTANTIATE_TEST_SUITE_P(Tabs, ChartLanesDensity,
                         testing::Values(Density{"SupperEasy", 0.5, 1.4},
                                         Density{"Easy", 0.3, 0.85}, Density{"Expert", 0.12, 0.5},
                                         Density{"Streams", 0.12, 0.13}),
                         [](const auto& info) { return std::string(info.param.name); });

// With time to spare the lanes walk one step left or right, as the scheduler's own walk, and use
// every lane beside the centre.
TEST(ChartLanes, WithTimeToSpareWalkOneStepAtATimeOverEveryLane) {
    std::vector<double> beats;
    for (int i = 0; i < 80; ++i)
        beats.push_back(2.0 + 1.0 * i);
    const std::vector<int> lanes = ChartLanes::Of(beats);
    const std::set<std::pair<int, int>> steps{{-2, -1}, {-2, 2}, {-1, -2}, {-1, 1},
                                              {1, -1},  {1, 2},  {2, 1},   {2, -1}};
    for (size_t i = 1; i < lanes.size(); ++i)
        EXPECT_TRUE(steps.count({lanes[i - 1], lanes[i]})) << lanes[i - 1] << " -> " << lanes[i];
    EXPECT_EQ(std::set<int>(lanes.begin(), lanes.end()), (std::set<int>{-2, -1, 1, 2}));
}

// A note with more than the large vehicle's gap on both sides gets one (a gap a hair short of it
// counts, as the reader's rounding may make it); the first and the last never do.
TEST(ChartLanes, ALargeVehicleComesWhereTheSchedulerPutsOne) {
    const double gap = Config::LargeVehicleGap;
    const std::vector<double> beats{0,
                                    gap + 0.01,
                                    2 * gap + 0.02,
                                    3 * gap + 0.02 - 0.01,
                                    4 * gap + 0.02 - 0.0005,
                                    5 * gap + 0.03};
    const std::vector<bool> large{false, true, false, false, true, false};
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_EQ(ChartLanes::IsLarge(beats, i), large[i]) << i;
}

}  // namespace
}  // namespace vt
