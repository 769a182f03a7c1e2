/*
 * Checks that the road scrolls at its speed only while it is running and time passes, and that
 * tiles left behind return to the front. The fixture builds a road and runs one frame before a
 * test starts; the tests then compare tile positions before and after simulated time.
 */
#include "gameplay/Ground.h"

#include <gtest/gtest.h>

#include "gameplay/GameplayRig.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class GroundTest : public EngineFixture {
protected:
    GroundTest() : road(MakeRoad(*engine)) { Frames(1); }
    float Z(int tile) const { return road.Grounds[tile]->transform().position().z; }
    void PlaceFirstTile(float z) { road.Grounds[0]->transform().SetLocalPosition({0, 0, z}); }
    // One frame in which the road moves by distance.
    void FrameMoving(float distance) {
        // Picks the frame length so that one frame covers the distance: at 8 units/s a move of
        // 0.25 takes 0.03125 s.
        backend.SetFrameSeconds(distance / road.speed());
        Frames(1);
    }

    Ground& road;
};

TEST_F(GroundTest, ScrollsAtEightTenthsOfTheApproachSpeed) {
    EXPECT_FLOAT_EQ(road.speed(), 8);
    road.StartRunning();
    const float before = Z(3);
    Seconds(1);
    EXPECT_NEAR(Z(3), before - 8, 1e-4);
}

// A tile that passes below z = -25 goes 70 units to the front within the same frame.
struct RecycleCase {
    float from;
    float move;
    float to;
};

class GroundRecycle : public GroundTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(GroundRecycle, TilesBehindTheRiderGoToTheFront) {
    const RecycleCase c = GetParam();
    PlaceFirstTile(c.from);
    road.StartRunning();
    FrameMoving(c.move);
    EXPECT_NEAR(Z(0), c.to, 1e-4);
}

// -24.75 - 0.25 lands exactly on -25 and stays; -25 - 0.125 passes it and becomes -25.125 + 70 =
// 44.875.
INSTANTIATE_TEST_SUITE_P(Tiles, GroundRecycle,
                         ::testing::Values(RecycleCase{-24.9f, 0.2f, 44.9f},
                                           RecycleCase{-24.75f, 0.25f, -25.0f},
                                           RecycleCase{-25.0f, 0.125f, 44.875f},
                                           RecycleCase{10, 0.5f, 9.5f}));

TEST_F(GroundTest, StandsStillWhenPausedOrStoppedAndKeepsItsTiles) {
    road.StartRunning();
    Seconds(0.5);
    engine->time().SetTimeScale(0);
    const float paused = Z(2);
    Seconds(1);
    EXPECT_EQ(Z(2), paused);
    engine->time().SetTimeScale(1);
    // No frame runs between restoring the time scale and stopping, so the next comparison sees
    // only movement made while stopped.
    road.StopRunning();
    Seconds(1);
    EXPECT_EQ(Z(2), paused);
    road.StartRunning();
    Frames(1);
    EXPECT_LT(Z(2), paused);
}

}  // namespace
}  // namespace vt::test
