/*
 * Checks an obstacle's life in physics steps: it waits one step after its spawn, approaches,
 * reaches the rider on the beat, passes and hides. The shared fixture makes an obstacle from its
 * type's template, spawns it and counts steps from that moment, while handlers on the class-wide
 * events log the step, or the time left, at which each event comes. Tests run the engine for some
 * seconds and then compare these logs with worked step numbers. A probe adds a record per step
 * where the state in between matters. The later tests cover collecting, reuse after a reset and
 * death.
 */
#include "gameplay/Obstacle.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

// Records, after the obstacle's own step, what the rider would see of it in that step.
class StepProbe : public Component {
public:
    struct Step {
        Obstacle::STATE state;
        bool colliderOn;
        bool visible;
        Vector3 position;
    };
    // Must be set before the first physics step, since FixedUpdate dereferences it unchecked;
    // Probe() does so right after adding the component.
    Obstacle* obstacle = nullptr;
    std::vector<Step> steps;

protected:
    void FixedUpdate() override {
        const bool colliderOn = obstacle->GetComponent<BoxCollider>()->enabled();
        const bool visible = obstacle->GetComponentInChildren<MeshRenderer>(true)->enabled();
        steps.push_back({obstacle->state(), colliderOn, visible, obstacle->transform().position()});
    }
};

class ObstacleTest : public EngineFixture {
protected:
    ObstacleTest() {
        // The events belong to the class, not to one obstacle, so these handlers hear every
        // obstacle in the engine. The counts below are exact because each test makes just one.
        subscriptions.emplace_back(Obstacle::onBeat,
                                   [this](Obstacle&) { beats.push_back(Step()); });
        subscriptions.emplace_back(Obstacle::onPass,
                                   [this](Obstacle&) { passes.push_back(Step()); });
        subscriptions.emplace_back(Obstacle::onCharge,
                                   [this](Obstacle&) { charges.push_back(Step()); });
        subscriptions.emplace_back(Obstacle::onAttack,
                                   [this](Obstacle& o) { attacks.push_back(o.timer().GetTime()); });
    }

    Obstacle& Make(ObstacleType type) {
        GameObject& object = engine->Instantiate(ObstacleTemplate(type));
        return *object.GetComponent<Obstacle>();
    }
    // Call this after Make and before any step runs: the probe then updates after the obstacle,
    // and its first entry is step 1 after the spawn.
    StepProbe& Probe(Obstacle& obstacle) {
        StepProbe& probe = Create("Probe").AddComponent<StepProbe>();
        probe.obstacle = &obstacle;
        return probe;
    }
    void Spawn(Obstacle& obstacle, int lane) {
        NoteData note;
        note.noteOrder = 3;
        note.timeAppear = 7;
        obstacle.Spawn(note, lane);
        // Read with no step run since the spawn, so the first physics step afterwards counts as 1.
        spawnTime = engine->time().fixedTime();
    }
    // Physics steps since the spawn, the current one included.
    long Step() const {
        const double step = engine->time().fixedDeltaTime();
        // Fixed time is a sum of fractions such as 0.007, so the quotient can land just beside a
        // whole number. Rounding turns 480.9999 into 481, where a plain cast would give 480.
        return std::lround((engine->time().fixedTime() - spawnTime) / step);
    }

    std::vector<Subscription> subscriptions;
    std::vector<long> beats, passes, charges;
    std::vector<float> attacks;
    double spawnTime = 0;
};

// The approach lasts the move time from the step after the spawn's waiting step, and the pass
// takes what the approach overran off its own length: both together end after 2 x the move time,
// rounded up to whole steps.
struct PhaseCase {
    // The expected steps are 1 for the waiting step plus the rounded-up quotient. With 0.03 s, 4 /
    // 0.03 = 133.3 gives 134 for the beat and 8 / 0.03 = 266.7 gives 267 for the pass, not 2 x 134
    // = 268.
    float step;
    long beatStep;
    long passStep;
};

class ObstaclePhases : public ObstacleTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ObstaclePhases, ApproachAndPassLastTheMoveTimeEach) {
    const PhaseCase c = GetParam();
    // Set before the spawn, because Step() divides the whole time since then by the current step
    // length.
    engine->time().SetFixedDeltaTime(c.step);
    Obstacle& obstacle = Make(ObstacleType::VEHICLE_SMALL_TAXI);
    Spawn(obstacle, -1);
    // The latest pass comes at about 8.04 s (268 steps of 0.03 s), so 8.5 s covers every case.
    Seconds(2 * Config::ObstacleMoveTime + 0.5);
    // Asserted rather than expected, as the lines below index the first entry.
    ASSERT_EQ(beats.size(), 1u);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(beats[0], c.beatStep);
    EXPECT_EQ(passes[0], c.passStep);
    EXPECT_TRUE(obstacle.IsHidden());
    EXPECT_FALSE(obstacle.GetComponentInChildren<MeshRenderer>(true)->enabled());
    EXPECT_FALSE(obstacle.GetComponent<BoxCollider>()->enabled()) << "off the road for good";
}

INSTANTIATE_TEST_SUITE_P(StepLengths, ObstaclePhases,
                         ::testing::Values(PhaseCase{1.0f / 120, 1 + 480, 1 + 960},
                                           PhaseCase{0.03f, 1 + 134, 1 + 267},
                                           PhaseCase{0.007f, 1 + 572, 1 + 1143}));

// The lane's sign picks the side: negative lanes start at 40 turned by 180 degrees, positive ones
// at 24 unturned. The lane's size only moves x.
struct LaneCase {
    int lane;
    float yaw;
    float startZ;
};

class ObstacleLanes : public ObstacleTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(ObstacleLanes, VehiclesStartAheadByLaneAndReachTheRiderOnTheBeat) {
    const LaneCase c = GetParam();
    Obstacle& obstacle = Make(ObstacleType::VEHICLE_SMALL_POLICE);
    Spawn(obstacle, c.lane);
    EXPECT_NEAR(obstacle.transform().position().x, c.lane * Config::LaneDistance, 1e-6);
    EXPECT_NEAR(obstacle.transform().position().z, c.startZ, 1e-4);
    EXPECT_NEAR(obstacle.transform().eulerAngles().y, c.yaw, 1e-3);

    // Starts far outside the tolerance, so a beat that never comes fails the test. Declared before
    // the subscription whose handler writes to it, so it outlives that handler.
    float zAtBeat = 1e9f;
    Subscription atBeat(Obstacle::onBeat,
                        [&](Obstacle& o) { zAtBeat = o.transform().position().z; });
    Seconds(Config::ObstacleMoveTime + 0.1);
    // Within one step's travel of the rider's plane.
    EXPECT_LT(std::abs(zAtBeat), c.startZ / Config::ObstacleMoveTime / 120 + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Lanes, ObstacleLanes,
                         ::testing::Values(LaneCase{-2, 180, 40}, LaneCase{-1, 180, 40},
                                           LaneCase{1, 0, 24}, LaneCase{2, 0, 24}));

TEST_F(ObstacleTest, RingChargesInItsWindowAndHurtsOnlyInItsBeatStep) {
    Obstacle& ring = Make(ObstacleType::ATTACK_RING);
    StepProbe& probe = Probe(ring);
    Spawn(ring, 2);
    Seconds(2 * Config::ObstacleMoveTime + 0.1);

    ASSERT_EQ(beats.size(), 1u);
    // The first step with less than 3 s left of the 4 s approach: 120 steps after the waiting one
    // leave 3 s to within the clocks' rounding, the next one less.
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0], 1 + 121);
    ASSERT_EQ(attacks.size(), 1u);
    // Together the two bounds pin the attack to the first step whose time left is below the delay:
    // one step earlier would break the upper bound, one later the lower.
    EXPECT_LT(attacks[0], Config::MonsterAnimationDelay);
    EXPECT_GE(attacks[0], Config::MonsterAnimationDelay - 1.0f / 120);

    for (size_t i = 0; i < probe.steps.size(); ++i) {
        // Entry 0 was recorded in step 1, so the index is shifted to match the numbering of beats.
        const long step = static_cast<long>(i) + 1;
        const StepProbe::Step& s = probe.steps[i];
        EXPECT_FALSE(s.visible) << "step " << step;
        EXPECT_EQ(s.colliderOn, step == beats[0]) << "step " << step;
        // Never sent up the road: only ever put onto the rider's plane.
        if (step < beats[0]) {
            EXPECT_EQ(s.position.z, 0) << "step " << step;
        }
    }
    EXPECT_EQ(ring.ParticleExplosion->playCount(), 1);
}

TEST_F(ObstacleTest, RingChargesAgainWhenItsEffectStopsInsideTheWindow) {
    Obstacle& ring = Make(ObstacleType::ATTACK_RING);
    Spawn(ring, -1);
    // At 1.5 s about 2.5 s are left, well inside the window that opens below 3 s. Some 60 steps
    // have run in it, yet there is one charge, so a playing effect is not started again.
    Seconds(1.5);
    ASSERT_EQ(charges.size(), 1u);
    ring.ParticleCharge->Stop();
    Frames(1);
    EXPECT_EQ(charges.size(), 2u);
}

TEST_F(ObstacleTest, CollectedObstacleRaisesNoPassAndCollectsOnce) {
    Obstacle& coin = Make(ObstacleType::COLLECTIBLE_COIN);
    Spawn(coin, 1);
    EXPECT_NEAR(coin.transform().position().z, 30, 1e-4);
    Seconds(1);
    coin.Collect();
    // The second call must change nothing: the explosion still counts one play.
    coin.Collect();
    EXPECT_TRUE(coin.isCollected());
    EXPECT_EQ(coin.ParticleExplosion->playCount(), 1);
    EXPECT_FALSE(coin.GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(coin.GetComponentInChildren<MeshRenderer>(true)->enabled());
    // Long enough for the whole approach and pass, so the beat still comes for a collected
    // obstacle and the missing pass is not just a late one.
    Seconds(2 * Config::ObstacleMoveTime);
    EXPECT_EQ(beats.size(), 1u);
    EXPECT_TRUE(passes.empty());
    EXPECT_TRUE(coin.IsHidden());
}

TEST_F(ObstacleTest, ReusedVehicleKeepsNothingOfItsLastUse) {
    Obstacle& car = Make(ObstacleType::VEHICLE_LARGE_TRUCK);
    Spawn(car, -2);
    Seconds(1);
    car.Explosion();
    // The same renderer is held through the reset and the second spawn, so its colour shows
    // whether the burnt look carries over.
    MeshRenderer& body = *car.GetComponentInChildren<MeshRenderer>(true);
    EXPECT_EQ(body.material().color(), (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_TRUE(car.ParticleExplosion->gameObject().activeSelf());
    car.Reset();
    EXPECT_TRUE(car.IsHidden());
    EXPECT_FALSE(body.enabled());
    EXPECT_FALSE(car.GetComponent<BoxCollider>()->enabled());

    NoteData next;
    next.noteOrder = 9;
    // Calls the obstacle directly, without the fixture's helper, and moves it from lane -2 to 1 so
    // that a yaw left at 180 would show.
    car.Spawn(next, 1);
    EXPECT_EQ(car.state(), Obstacle::STATE::WAITING);
    EXPECT_EQ(car.GetNoteData().noteOrder, 9);
    EXPECT_EQ(car.GetLane(), 1);
    EXPECT_EQ(body.material().color(), Color::White());
    EXPECT_FALSE(car.ParticleExplosion->gameObject().activeSelf());
    EXPECT_TRUE(body.enabled());
    EXPECT_TRUE(car.GetComponent<BoxCollider>()->enabled());
    EXPECT_NEAR(car.transform().eulerAngles().y, 0, 1e-3);
    EXPECT_FALSE(car.isCollected());
    // Compared exactly, since no step has run since the spawn to take time off.
    EXPECT_EQ(car.timer().GetTime(), Config::ObstacleMoveTime);
}

TEST_F(ObstacleTest, DeadObstacleStopsWhereItIsAndStaysVisible) {
    Obstacle& car = Make(ObstacleType::VEHICLE_SMALL_HOVER);
    Spawn(car, -1);
    Seconds(1);
    car.Dead();
    const Vector3 at = car.transform().position();
    // Only about 3 s of the approach were left, so a timer still running would have raised the
    // beat by now.
    Seconds(5);
    EXPECT_EQ(car.transform().position(), at);
    EXPECT_TRUE(car.GetComponentInChildren<MeshRenderer>(true)->enabled());
    EXPECT_TRUE(beats.empty());
    EXPECT_FALSE(car.IsHidden());
}

}  // namespace
}  // namespace vt::test
