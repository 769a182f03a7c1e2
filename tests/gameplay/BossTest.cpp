/*
 * Steps a boss through simulated frames of 1/60 s and checks where it stands, what state it is in
 * and which effects play. The tests follow the order the boss needs: Init puts it behind the
 * rider, Appear starts the overtaking, and once it has its place at z = 5, Charge aims at a lane
 * and Attack sends the projectile. A second Init, fresh or continued, is tried at several points
 * of that path.
 */
#include "gameplay/Boss.h"

#include <cmath>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "platform/tween/Ease.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class BossTest : public EngineFixture {
protected:
    BossTest() : boss(MakeBoss(*engine)) {
        boss.transform().SetPosition({0, 1.5f, 0});
        Frames(1);
    }
    Vector3 At() const { return boss.transform().position(); }
    // Lets the boss overtake the rider and take its place ahead.
    void TakePlace() {
        // Init has to come first, or the boss stays in NONE. From z = -10 to 5 at 4 units per
        // second takes 3.75 s, so 4.5 s leaves a margin. A failed ASSERT ends this helper but not
        // the test that called it.
        boss.Appear();
        Seconds(4.5);
        ASSERT_EQ(boss.state(), Boss::STATE::ATTACK);
    }

    Boss& boss;
};

TEST_F(BossTest, FreshRunWaitsBehindThenOvertakesAndSnapsAhead) {
    boss.Init(nullptr, false);
    EXPECT_EQ(At(), Vector3(0, 1.5f, -Config::MonsterDistance));
    Seconds(2);
    EXPECT_EQ(At(), Vector3(0, 1.5f, -10));
    EXPECT_FALSE(boss.CanAttack());

    boss.Appear();
    Seconds(1);
    EXPECT_NEAR(At().z, -10 + 4, 1e-3) << "4 units per second";
    EXPECT_FALSE(boss.CanAttack());
    // Now 3.7 s into the overtaking, at about z = 4.8: close enough to count the last frames one
    // by one.
    Seconds(2.7);
    EXPECT_LT(At().z, 5);
    int frames = 0;
    while (!boss.CanAttack() && frames < 10) {
        Frames(1);
        ++frames;
    }
    // 15 units at 4 per second take 3.75 s (225 frames, give or take the rounding of the
    // steps); the frame after reaching the place snaps to it.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    EXPECT_EQ(At(), Vector3(0, 1.5f, 5));
}

TEST_F(BossTest, NeverInitialisedBossNeverAppears) {
    boss.Appear();
    Seconds(5);
    EXPECT_EQ(boss.state(), Boss::STATE::NONE);
    EXPECT_FALSE(boss.CanAttack());
}

TEST_F(BossTest, ContinuedRunKeepsThePlaceAndAttacksAgainAfterAppear) {
    boss.Init(nullptr, false);
    TakePlace();
    boss.Charge({0.35f, 0, 0}, 1);
    Seconds(1);
    const Vector3 left = At();
    boss.Init(nullptr, true);
    EXPECT_EQ(boss.state(), Boss::STATE::CONTINUE);
    EXPECT_EQ(At(), left);
    EXPECT_FALSE(boss.PSCharge->isPlaying());
    // After a continue the boss is already ahead, so one frame is enough where a fresh run needs
    // the whole way.
    boss.Appear();
    Frames(1);
    EXPECT_TRUE(boss.CanAttack());
    EXPECT_NEAR(At().z, 5, 1e-5);
}

TEST_F(BossTest, ContinueBeforeAppearingWaitsBehindAsAFreshRun) {
    boss.Init(nullptr, false);
    boss.Init(nullptr, true);
    Seconds(2);
    EXPECT_EQ(At(), Vector3(0, 1.5f, -10));
    boss.Appear();
    Seconds(1);
    EXPECT_NEAR(At().z, -6, 1e-3);
}

TEST_F(BossTest, FreshRunAfterAFightOvertakesStraightDownTheCentreLineAgain) {
    boss.Init(nullptr, false);
    TakePlace();
    boss.Charge({0.7f, 0, 0}, 2);
    Seconds(1);  // turned back towards the ring and drifted aside
    boss.Init(nullptr, false);
    EXPECT_EQ(At(), Vector3(0, 1.5f, -Config::MonsterDistance));
    boss.Appear();
    Seconds(1);
    // A heading or sideways offset left from the fight would show up in x.
    EXPECT_NEAR(At().x, 0, 1e-4);
    EXPECT_NEAR(At().z, -10 + 4, 1e-3);
}

// The boss drifts to the far side of the lane it aims at, a share dt of the way each frame.
struct DriftCase {
    int lane;
    float x;
};

class BossDrift : public BossTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(BossDrift, DriftsToTheFarSide) {
    const DriftCase c = GetParam();
    boss.Init(nullptr, false);
    TakePlace();
    const Vector3 target{c.lane * Config::LaneDistance, 0, 0};
    boss.Charge(target, c.lane);
    const float before = At().x;
    Frames(1);
    const float dt = 1.0f / 60;
    // From x = 0 towards -0.7 the first frame covers 0.7 / 60, about 0.012.
    EXPECT_NEAR(At().x, before + (c.x - before) * dt, 1e-5);
    // Each frame leaves 59/60 of the gap, so 600 frames shrink 0.7 to about 0.00003, well inside
    // the tolerance.
    Seconds(10);
    EXPECT_NEAR(At().x, c.x, 1e-3);
    EXPECT_NEAR(At().z, 5, 1e-5);
    // Facing the spot the ring marks.
    const Vector3 towards = glm::normalize(target - At());
    EXPECT_GT(glm::dot(boss.transform().forward(), towards), 0.9999f);
}

// The centre lane has no far side of its own and is treated like the lanes with positive numbers.
INSTANTIATE_TEST_SUITE_P(Lanes, BossDrift,
                         ::testing::Values(DriftCase{2, -0.7f}, DriftCase{1, -0.7f},
                                           DriftCase{0, -0.7f}, DriftCase{-1, 0.7f},
                                           DriftCase{-2, 0.7f}));

TEST_F(BossTest, ProjectileLandsOnTheTargetAfterTheAnimationDelay) {
    boss.Init(nullptr, false);
    TakePlace();
    boss.Init(nullptr, true);  // holds still, so the flight is measured against a fixed start
    const Vector3 target{-0.7f, 0, 0};
    boss.Charge(target, -2);
    EXPECT_TRUE(boss.PSCharge->isPlaying());
    // Taken before Attack, because the projectile has to leave from where the charge effect
    // stands.
    const Vector3 from = boss.PSCharge->transform().position();
    boss.Attack(-2);
    EXPECT_FALSE(boss.PSCharge->isPlaying());
    EXPECT_TRUE(boss.PSFire->isPlaying());
    EXPECT_LT(glm::length(boss.PSFire->transform().position() - from), 1e-5f);

    // Part way through the flight, the share of the way that the sine ease-in gives.
    Frames(4);
    const float share = Evaluate(Ease::InSine, 4.0f / 60 / Config::MonsterAnimationDelay);
    const Vector3 expected = from + (target - from) * share;
    EXPECT_LT(glm::length(boss.PSFire->transform().position() - expected), 1e-3f);
    EXPECT_TRUE(boss.PSFire->isPlaying());
    // Ten frames in all, 1/6 s, have to cover MonsterAnimationDelay; a longer delay in Config
    // would need more frames here.
    Frames(6);
    EXPECT_LT(glm::length(boss.PSFire->transform().position() - target), 1e-5f);
    EXPECT_FALSE(boss.PSFire->isPlaying());
}

TEST_F(BossTest, SecondShotLandsTheFirstBeforeLeaving) {
    boss.Init(nullptr, false);
    TakePlace();
    boss.Init(nullptr, true);
    boss.Charge({0.7f, 0, 0}, 2);
    boss.Attack(2);
    Frames(2);
    // Both shots use the one PSFire, and the first is two frames into its flight. If that flight
    // went on, two movements would pull at the same effect.
    boss.Charge({-0.35f, 0, 0}, -1);
    boss.Attack(-1);
    EXPECT_TRUE(boss.PSFire->isPlaying());
    EXPECT_LT(
        glm::length(boss.PSFire->transform().position() - boss.PSCharge->transform().position()),
        1e-5f);
    Frames(10);
    EXPECT_LT(glm::length(boss.PSFire->transform().position() - Vector3(-0.35f, 0, 0)), 1e-5f);
}

TEST_F(BossTest, BodyBobsForAsLongAsTheBossExists) {
    // The lowest value starts above the bob's range of 0 to 0.2, so the first sample replaces it.
    // Init is not called: the bobbing does not depend on it.
    float highest = 0;
    float lowest = 1;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const float y = boss.ControlGroup->transform().localPosition().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_NEAR(highest, 0.2f, 0.01f);
    EXPECT_NEAR(lowest, 0, 0.01f);
}

}  // namespace
}  // namespace vt::test
