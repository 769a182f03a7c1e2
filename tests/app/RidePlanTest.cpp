#include "app/RidePlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/AutoplayControls.h"
#include "foundations/Config.h"

namespace vt {
namespace {

using Line = PerfectLine;

RidePlan::Seen Vehicle(double beat, int lane) {
    RidePlan::Seen seen;
    seen.beat = beat;
    seen.x = static_cast<float>(lane) * Config::LaneDistance;
    seen.width = Config::SmallVehicleWidth;
    seen.length = Config::SmallVehicleLength;
    seen.speed = Line::LaneSpeed(lane);
    return seen;
}

RidePlan::Seen Ring(double beat, float x, bool charged) {
    RidePlan::Seen seen;
    seen.beat = beat;
    seen.x = x;
    seen.width = 0.5f;
    seen.length = 0.5f;
    seen.ring = true;
    seen.charged = charged;
    return seen;
}

// Where the plan has the rider at a moment.
float At(const std::vector<Line::Leg>& legs, double time, float from) {
    for (const Line::Leg& leg : legs) {
        if (time <= leg.end)
            return time < leg.start ? from : leg.At(time);
    }
    return legs.empty() ? from : legs.back().to;
}

const Line::Steering kKeys = AutoplayControls::SteeringOf(AutoplayControls::Device::Keys);
const Line::Steering kPad = AutoplayControls::SteeringOf(AutoplayControls::Device::Pad);
constexpr float kRingReach = (0.5f + Config::RiderWidth) / 2;
constexpr RidePlan::Passing kStand{0.0125, 0.01f};

// A known shot is dodged, and the vehicles on either side of it are still passed perfectly.
TEST(RidePlan, DodgesAShotAndStillPassesTheVehiclesAroundItPerfectly) {
    for (const Line::Steering& steering : {kKeys, kPad}) {
        const std::vector<RidePlan::Seen> seen = {Vehicle(3.5, -1), Ring(4.0, 0.09f, true),
                                                  Vehicle(4.5, -1)};
        const std::vector<Line::Leg> legs = RidePlan::Plan(0, 0.09f, kStand, steering, seen);
        ASSERT_FALSE(legs.empty());
        EXPECT_TRUE(Line::IsPerfect(At(legs, 3.5, 0.09f), seen[0].x));
        EXPECT_GE(std::abs(At(legs, 4.0, 0.09f) - 0.09f), kRingReach);
        EXPECT_TRUE(Line::IsPerfect(At(legs, 4.5, 0.09f), seen[2].x));
    }
}

// A shot still to charge lands where the rider is when it charges: the plan stands well away from
// where it will be at the shot's beat at that moment, so the shot lands off the line.
TEST(RidePlan, StandsAwayFromTheLineWhereAShotIsAboutToLand) {
    const double beat = 4.5;
    const std::vector<RidePlan::Seen> seen = {Vehicle(2.0, -1), Ring(beat, 0, false),
                                              Vehicle(5.0, -1)};
    const std::vector<Line::Leg> legs = RidePlan::Plan(0, 0.09f, kStand, kKeys, seen);
    ASSERT_FALSE(legs.empty());
    const float landing = At(legs, beat - RidePlan::kChargeLead, 0.09f);
    EXPECT_GE(std::abs(landing - At(legs, beat, 0.09f)), kRingReach);
    EXPECT_TRUE(Line::IsPerfect(At(legs, 2.0, 0.09f), seen[0].x));
    EXPECT_TRUE(Line::IsPerfect(At(legs, 5.0, 0.09f), seen[2].x));
}

// A vehicle no line passes perfectly without touching another is passed anywhere clear; the
// plan touches nothing, and staying put stays one way through.
TEST(RidePlan, PassesAVehicleItCannotPassPerfectlyWithoutTouchingAnything) {
    const std::vector<RidePlan::Seen> seen = {Vehicle(1.0, 2), Vehicle(1.05, 1), Vehicle(2.0, -1)};
    for (const Line::Steering& steering : {kKeys, kPad}) {
        const std::vector<Line::Leg> legs = RidePlan::Plan(0, 0, kStand, steering, seen);
        ASSERT_FALSE(legs.empty());
        for (const RidePlan::Seen& s : seen) {
            const Line::Vehicle vehicle = Line::Body(s.beat, s.x, s.width, s.length, s.speed);
            for (const Line::Leg& leg : legs)
                EXPECT_TRUE(Line::Clear(leg, vehicle)) << "the vehicle at " << s.beat;
        }
        EXPECT_TRUE(Line::IsPerfect(At(legs, 2.0, 0), seen[2].x));
    }
}

// A vehicle too soon for keys to reach its side: the rider stays where it is, whatever odd place
// that is (keys cannot make a short move to a round one), and takes the next one perfectly.
TEST(RidePlan, StaysPutWhenAVehicleComesTooSoonToMoveForIt) {
    const std::vector<RidePlan::Seen> seen = {Vehicle(0.1, 2), Vehicle(1.0, -1)};
    const std::vector<Line::Leg> legs = RidePlan::Plan(0, 0.033f, kStand, kKeys, seen);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(At(legs, 0.1, 0.033f), 0.033f);
    EXPECT_TRUE(Line::IsPerfect(At(legs, 1.0, 0.033f), seen[1].x));
}

}  // namespace
}  // namespace vt
