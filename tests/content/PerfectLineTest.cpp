#include "content/PerfectLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundations/Config.h"

namespace vt {
namespace {

using Line = PerfectLine;

constexpr Line::Steering kKeys{1.0f, 0.12f, false, 0};
constexpr Line::Steering kStick{2.0f, 0, true, 0.125};

// A pass is judged as the scheduler judges it: at least 0.38 (in double precision) and less than
// 0.5 beside the vehicle; every place the line offers is one, on the road, the inner side first.
TEST(PerfectLine, PassesPerfectlyWhereTheSchedulerSaysSoAndOffersOnlySuchPlaces) {
    const std::vector<std::pair<float, bool>> passes = {{0.38f, false}, {0.39f, true},
                                                        {0.44f, true},  {0.4999f, true},
                                                        {0.5f, false},  {0.3f, false}};
    for (const auto& [distance, perfect] : passes) {
        EXPECT_EQ(Line::IsPerfect(distance, 0), perfect) << distance;
        EXPECT_EQ(Line::IsPerfect(-distance, 0), perfect) << distance;
    }
    for (int lane = -2; lane <= 2; ++lane) {
        const float x = static_cast<float>(lane) * Config::LaneDistance;
        const std::vector<float> places = Line::PerfectPlaces(x);
        ASSERT_FALSE(places.empty()) << lane;
        for (float place : places) {
            EXPECT_TRUE(Line::IsPerfect(place, x)) << lane << " at " << place;
            EXPECT_LE(std::abs(place), Line::kEdge) << lane;
        }
        if (lane != 0) {
            EXPECT_LT(std::abs(places.front()), std::abs(x)) << "the inner side first, " << lane;
        }
    }
    EXPECT_EQ(Line::PerfectPlaces(0.7f).size(), 3u) << "no room beyond the outer lane";
}

// A leg touches a vehicle only where it comes closer than the vehicle's reach (and the room
// kept) while the vehicle is alongside.
TEST(PerfectLine, ALegTouchesAVehicleOnlyNearItWhileItIsAlongside) {
    const Line::Vehicle car = Line::OnLane(2.0, 1, false);  // x 0.35, a slow lane
    const float edge = car.x - car.reach - Line::kMargin;
    struct Case {
        const char* name;
        Line::Leg leg;
        bool clear;
    };
    const double before = car.beat - car.alongside - Line::kTimeMargin;
    const double after = car.beat + car.alongside + Line::kTimeMargin;
    const std::vector<Case> cases = {
        {"beside it, at the edge of the room", {1, 1, 1, 3, edge, edge}, true},
        {"a hair closer", {1, 1, 1, 3, edge + 0.001f, edge + 0.001f}, false},
        {"across it at its beat", {1, 1.9, 2.1, 3, -0.2f, 0.9f}, false},
        {"across it as it comes alongside", {1, 1.86, 1.95, 3, -0.2f, 0.9f}, false},
        {"across it as it goes", {1, 2.05, 2.14, 3, -0.2f, 0.9f}, false},
        {"across it before it comes", {1, before - 0.3, before - 0.01, 3, -0.2f, 0.9f}, true},
        {"across it once it has gone", {1, after + 0.01, after + 0.3, 3, -0.2f, 0.9f}, true},
        {"onto its lane once it has gone", {1, after + 0.01, after + 0.2, 3, 0, 0.35f}, true},
        {"over, before the leg's own time", {2.3, 2.3, 2.3, 3, 0.35f, 0.35f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Line::Clear(c.leg, car), c.clear) << c.name;
}

// Keys move only at their speed and some way at least; a stick may go slower, and its moves and
// rests each last the settle time or nothing. A move across a lane waits for its vehicle.
TEST(PerfectLine, ARouteKeepsToTheSteeringAndWaitsForAVehicleToPass) {
    EXPECT_FALSE(Line::Route(0, 0, 1, 0.1f, kKeys, {})) << "shorter than a held key goes";
    EXPECT_FALSE(Line::Route(0, 0, 0.5, 0.6f, kKeys, {})) << "further than it goes in time";
    EXPECT_TRUE(Line::Route(0, 0, 0.5, 0.005f, kKeys, {})) << "there already";
    const auto slow = Line::Route(0, 0, 1, 0.5f, kStick, {});
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->depart, 0);
    EXPECT_EQ(slow->arrive, 1) << "a stick moves all the way at one speed";
    const auto keys = Line::Route(0, 0, 1, 0.5f, kKeys, {});
    ASSERT_TRUE(keys);
    EXPECT_NEAR(keys->arrive - keys->depart, 0.5, 1e-9) << "keys at their speed";

    const Line::Vehicle car = Line::OnLane(1.0, -1, false);
    const std::vector<Line::Vehicle> road{car};
    const auto across = Line::Route(0.9, 0.09f, 2.0, -0.79f, kKeys, road);
    ASSERT_TRUE(across);
    EXPECT_TRUE(Line::Clear(*across, car));
    const double gone = car.beat + car.alongside + Line::kTimeMargin;
    EXPECT_GE(across->At(gone), car.x + car.reach + Line::kMargin - 1e-6f)
        << "it reaches the car's lane once the car is past";
    EXPECT_FALSE(Line::Route(0.9, 0.09f, 1.5, -0.79f, kKeys, road)) << "no time after it passes";

    for (double start : {0.0, 0.3}) {
        const auto leg = Line::Route(start, 0, start + 1, 0.2f, {0.8f, 0, false, 0.125}, {});
        ASSERT_TRUE(leg);
        EXPECT_TRUE(leg->depart == start || leg->depart >= start + 0.125 - 1e-9);
        EXPECT_TRUE(leg->arrive == leg->end || leg->arrive <= leg->end - 0.125 + 1e-9);
    }
}

// The cheapest line through every gate, not the nearest place at each: here the nearer place at
// the first gate leaves no way to the second.
TEST(PerfectLine, TheBestLineLooksPastTheNextGate) {
    const std::vector<Line::Gate> gates = {{1.0, {0.2f, -0.2f}, {0, 0}}, {1.4, {-0.6f}, {0}}};
    const auto line = Line::Best(0, 0, kKeys, gates, {});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->places, (std::vector<float>{-0.2f, -0.6f}));
    EXPECT_EQ(line->legs.size(), 2u);
    // Where a costly place leads on more cheaply, the line takes the cheaper whole.
    const std::vector<Line::Gate> costed = {{1.0, {0.2f, -0.2f}, {0, 1}},
                                            {1.4, {0.4f, -0.6f}, {0, 0}}};
    const auto cheap = Line::Best(0, 0, kKeys, costed, {});
    ASSERT_TRUE(cheap);
    EXPECT_EQ(cheap->places, (std::vector<float>{0.2f, 0.4f}));
    EXPECT_LT(cheap->cost, 1);
}

// A gate no line gets through ends the line at the gate before it; a first gate out of reach
// leaves no line at all.
TEST(PerfectLine, TheLineStopsBeforeAGateItCannotReach) {
    const std::vector<Line::Gate> gates = {{1.0, {0.3f}, {0}}, {1.1, {-0.6f}, {0}}};
    const auto line = Line::Best(0, 0, kKeys, gates, {});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->places, (std::vector<float>{0.3f}));
    EXPECT_FALSE(Line::Best(0.9, 0, kKeys, gates, {}));
    // A gate held a while before and after its time: the legs stay put over it, here with no
    // time to spare between the holds.
    std::vector<Line::Gate> held = {{1.0, {0.3f}, {0}, 0.05}, {1.7, {-0.3f}, {0}, 0.05}};
    const auto holding = Line::Best(0, 0, kKeys, held, {});
    ASSERT_TRUE(holding);
    ASSERT_EQ(holding->legs.size(), 2u);
    EXPECT_LE(holding->legs[0].arrive, 0.95 + 1e-6);
    EXPECT_GE(holding->legs[1].depart, 1.05 - 1e-6);
    EXPECT_LE(holding->legs[1].arrive, 1.65 + 1e-6);
}

}  // namespace
}  // namespace vt
