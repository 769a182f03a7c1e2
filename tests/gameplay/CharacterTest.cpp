#include "gameplay/Character.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/GameplayRig.h"
#include "platform/engine/LogCapture.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class CharacterTest : public EngineFixture {
protected:
    CharacterTest() : rider(MakeRider(*engine)) {
        Frames(1);
        rider.Init();
        rider.Run();
    }
    float X() const { return rider.transform().position().x; }
    float Lean() const { return math::DeltaAngle(0, rider.MotoBike->transform().eulerAngles().z); }
    float Alpha() const { return rider.material()->color().a; }
    // A finger put down, then moved by dx pixels within one frame.
    void Drag(float dx) {
        backend.TouchDown({500, 300});
        Frames(1);
        backend.TouchMove({500 + dx, 300});
        Frames(1);
    }
    // A deadly box moved onto the rider: a new contact each time its collider comes on.
    GameObject& DeadlyBox() {
        GameObject& box = Create("Car");
        box.SetTag("Obstacle_Die");
        box.AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(0.3f, 1, 0.6f));
        return box;
    }
    void Touch(GameObject& box) {
        box.GetComponent<BoxCollider>()->SetEnabled(false);
        Frames(1);
        box.GetComponent<BoxCollider>()->SetEnabled(true);
        Frames(1);
    }

    Character& rider;
};

TEST_F(CharacterTest, HundredPixelDragMovesTheRiderSixTenths) {
    Drag(100);
    EXPECT_NEAR(X(), 0.6f, 1e-5);
    EXPECT_LT(Lean(), 0) << "moving right leans towards negative angles";
}

TEST_F(CharacterTest, RiderStaysOnTheRoad) {
    Drag(300);
    EXPECT_EQ(X(), 1);
    Drag(-1000);
    EXPECT_EQ(X(), -1);
}

TEST_F(CharacterTest, StillFingerDoesNotSteerAndTheLeanComesBack) {
    Drag(-50);
    const float x = X();
    const float lean = Lean();
    ASSERT_GT(lean, 0);
    Frames(30);  // the finger stays down without moving
    EXPECT_EQ(X(), x);
    EXPECT_LT(Lean(), lean * 0.1f);
}

TEST_F(CharacterTest, NoSteeringWhilePaused) {
    bool paused = true;
    rider.IsGamePause = [&] { return paused; };
    Drag(100);
    EXPECT_EQ(X(), 0);
    paused = false;
    backend.TouchMove({700, 300});
    Frames(1);
    EXPECT_NEAR(X(), 0.6f, 1e-5);
}

TEST_F(CharacterTest, TwoHitsWithinTheShieldCostOneLife) {
    int lives = 3;
    Subscription hit(Character::onCollisionWithObstacle, [&] {
        --lives;
        rider.HeartBreak(lives == 0);
    });
    GameObject& car = DeadlyBox();
    Frames(1);
    ASSERT_EQ(lives, 2);
    EXPECT_FALSE(rider.shield().IsDone()) << "the shield starts at the hit";
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    Seconds(2.5);
    Touch(car);
    EXPECT_EQ(lives, 2);
    Seconds(1);
    Touch(car);
    EXPECT_EQ(lives, 1);
}

TEST_F(CharacterTest, FlashKeepsTheShieldAndRestoresOpacityAfterIt) {
    const Color base = rider.material()->color();
    rider.HeartBreak(false);
    rider.Flash(Color::Green());
    EXPECT_EQ(rider.material()->color(), (Color{0, 1, 0, 0.5f}));
    Seconds(0.5);
    EXPECT_EQ(rider.material()->color(), (Color{base.r, base.g, base.b, 0.5f}));
    Seconds(3);
    rider.Flash(Color::Green());
    EXPECT_EQ(rider.material()->color(), (Color{0, 1, 0, 1}));
    Seconds(0.1);
    EXPECT_GT(rider.material()->color().r, 0);
    EXPECT_LT(rider.material()->color().r, base.r);
    Seconds(0.2);
    EXPECT_EQ(rider.material()->color(), base);
    EXPECT_EQ(rider.ParticlePerfect[1]->playCount(), 2);
}

TEST_F(CharacterTest, FatalHitLeavesTheRiderOpaque) {
    rider.HeartBreak(true);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(rider.shield().IsDone());
    EXPECT_EQ(rider.ParticlePerfect[0]->playCount(), 1);
    EXPECT_FALSE(rider.CharacterModel->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(CharacterTest, CollectibleContactPlaysTheSoundAndCollectsOnce) {
    GameObject& coinObject = engine->Instantiate(ObstacleTemplate(ObstacleType::COLLECTIBLE_COIN));
    Obstacle& coin = *coinObject.GetComponent<Obstacle>();
    coin.Spawn(NoteData{}, 1);
    coin.transform().SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(coin.isCollected());
    EXPECT_TRUE(rider.GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(coin.ParticleExplosion->playCount(), 1);
    coin.Collect();
    EXPECT_EQ(coin.ParticleExplosion->playCount(), 1);
}

TEST_F(CharacterTest, DeathThrowsTheRagdollFromTheLastPoseWithOneVelocity) {
    Transform& arm = *rider.CharacterAnimation->transform().GetChild(0)->GetChild(1);
    arm.SetLocalEulerAngles({10, 20, 30});
    rider.transform().SetPosition({0.4f, 0, 0});
    rider.Dead();
    EXPECT_FALSE(rider.CharacterModel->activeSelf());
    EXPECT_TRUE(rider.RagdollModel->activeSelf());
    EXPECT_TRUE(rider.ParticleExplosion->gameObject().activeSelf());

    std::vector<Rigidbody*> bodies =
        rider.RagdollAnimation->GetComponentsInChildren<Rigidbody>(true);
    ASSERT_EQ(bodies.size(), 3u);
    const Vector3 velocity = bodies[0]->velocity();
    EXPECT_GE(velocity.x, -1);
    EXPECT_LE(velocity.x, 1);
    EXPECT_GE(velocity.y, 4);
    EXPECT_LE(velocity.y, 10);
    EXPECT_GE(velocity.z, 1.5f);
    EXPECT_LE(velocity.z, 5);
    for (Rigidbody* body : bodies)
        EXPECT_EQ(body->velocity(), velocity);

    Transform& ragdollArm = *rider.RagdollAnimation->transform().GetChild(0)->GetChild(1);
    const Vector3 d = ragdollArm.position() - arm.position();
    EXPECT_LT(glm::length(d), 1e-5f);
    EXPECT_GT(glm::dot(ragdollArm.rotation(), arm.rotation()), 0.99999f);

    Frames(10);
    EXPECT_GT(bodies[0]->transform().position().y, arm.parent()->position().y)
        << "thrown into the air";

    rider.Init();
    EXPECT_TRUE(rider.CharacterModel->activeSelf());
    EXPECT_FALSE(rider.RagdollModel->activeSelf());
    EXPECT_EQ(rider.transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(CharacterTest, PoseCopyBetweenDifferentShapesStopsWithAWarning) {
    LogCapture log;
    Create("Extra", &rider.RagdollAnimation->transform());
    rider.Dead();
    EXPECT_TRUE(log.Contains("Invalid transform copy, they need to match transform hierarchies"));
    EXPECT_TRUE(rider.RagdollModel->activeSelf()) << "the rest of the death goes on";
}

}  // namespace
}  // namespace vt::test
