#include "gameplay/Character.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "gameplay/CameraShake.h"
#include "gameplay/FlashGate.h"
#include "gameplay/GameplayRig.h"
#include "platform/engine/Camera.h"
#include "platform/engine/LogCapture.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class CharacterTest : public EngineFixture {
protected:
    // A frame's glide of a held key.
    static constexpr float kGlide = Character::kGlideSpeed / 60;

    CharacterTest() : rider(MakeRider(*engine)) {
        Frames(1);
        rider.Init();
        rider.Run();
    }
    float X() const { return rider.transform().position().x; }
    // The difference from 0 is signed, which lets the tests tell a lean to the right (below 0)
    // from one to the left.
    float Lean() const { return math::DeltaAngle(0, rider.MotoBike->transform().eulerAngles().z); }
    float Alpha() const { return rider.material()->color().a; }
    // A finger put down, then moved by dx pixels within one frame.
    void Drag(float dx) {
        // The touch and the move need a frame each, since steering comes from how far the finger
        // moved between frames. The finger stays down afterwards; a test that needs a new touch
        // lifts it with TouchUp.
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
        // This frame ends the old contact before the next one starts. Both frames also count
        // towards the shield's time.
        Frames(1);
        box.GetComponent<BoxCollider>()->SetEnabled(true);
        Frames(1);
    }

    Character& rider;
};

// A flash's colour is blended from the rider's own: equal to within rounding.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f &&
           std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

// The game's view of the road: behind and above the rider, looking down the road.
Camera& AddRoadCamera(Engine& engine) {
    GameObject& object = engine.CreateGameObject("MainCamera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 2.4f, -4.2f});
    object.transform().LookAt({0, 0.3f, 8});
    return object.AddComponent<Camera>();
}

// The road's width (from one edge of the rider's reach to the other) on the screen at the rider.
float RoadPixels(const Camera& camera) {
    const float half = Character::kRoadHalfWidth;
    return camera.WorldToScreenPoint({half, 0, 0}).x - camera.WorldToScreenPoint({-half, 0, 0}).x;
}

// A drag across a share of the road as the camera shows it moves the rider that share of the
// road, whatever the window's size: one lane's share is one lane on a small and a large window.
TEST_F(CharacterTest, ADragMovesTheRiderByTheShareOfTheRoadItCoversOnAnyWindowSize) {
    const Camera& camera = AddRoadCamera(*engine);
    struct Case {
        int width, height;
        float share;
        float x;
    };
    const float lane = Config::LaneDistance;
    // The road is two units wide at the rider, from -1 to 1, so a share s moves the rider by 2 *
    // s: 0.25 gives 0.5, and half a lane distance gives one whole lane. Both wide and tall windows
    // are covered.
    const std::vector<Case> cases = {
        {540, 960, lane / 2, lane}, {1080, 1920, lane / 2, lane}, {540, 960, 0.25f, 0.5f},
        {1080, 1920, 0.25f, 0.5f},  {1440, 1080, 0.25f, 0.5f},    {1080, 1920, -0.1f, -0.2f},
    };
    float smallRoad = 0;
    for (const Case& c : cases) {
        // The size comes before the measurement, because the projection, and with it the road's
        // width in pixels, depends on the window.
        engine->screen().SetSize(c.width, c.height);
        rider.transform().SetPosition({0, 0, 0});
        const float road = RoadPixels(camera);
        if (c.width == 540)
            smallRoad = road;
        Drag(c.share * road);
        EXPECT_NEAR(X(), c.x, 1e-4) << c.width << "x" << c.height;
        backend.TouchUp();
        Frames(1);
    }
    // The road is not the screen: on a portrait screen it is narrower than the window.
    EXPECT_LT(smallRoad, 540 * 0.8f);
    // Twice the size at the same 9:16 shape, so the road must cover twice the pixels.
    engine->screen().SetSize(1080, 1920);
    EXPECT_NEAR(RoadPixels(camera), 2 * smallRoad, 0.01f);
}

TEST_F(CharacterTest, WithoutACameraTheScreensWidthStandsForTheRoad) {
    engine->screen().SetSize(540, 960);
    // 135 of 540 pixels is a quarter of the width, and a quarter of a two-unit road is 0.5.
    Drag(135);
    EXPECT_NEAR(X(), 0.5f, 1e-5);
    EXPECT_LT(Lean(), 0) << "moving right leans towards negative angles";
}

TEST_F(CharacterTest, RiderStaysOnTheRoad) {
    // By the scale of the pause test, where 135 pixels move the rider 0.5, these 300 pixels would
    // carry it 1.11 units; it is held at exactly 1.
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
    Drag(135);
    backend.PressKey(KeyCode::Right);
    Frames(30);
    EXPECT_EQ(X(), 0);
    paused = false;
    // The paused drag left the finger at x = 635, so this is another 135 pixels and moves the
    // rider 0.5. If the paused drag were made up for afterwards, the rider would end at 1 instead,
    // and a remembered key press would also shift it.
    backend.TouchMove({770, 300});
    Frames(1);
    EXPECT_NEAR(X(), 0.5f, 1e-5);
}

// A tap glides the rider while the key is down, then heads for the middle of the next lane from
// the lane the rider was nearest to, and stops at the outermost lane (beyond it, where the glide
// left it).
TEST_F(CharacterTest, ATapTakesTheRiderToTheNextLanesMiddle) {
    struct Case {
        float from;
        KeyCode key;
        float to;
    };
    const float lane = Config::LaneDistance;
    const std::vector<Case> cases = {
        {0, KeyCode::Right, lane},
        {0, KeyCode::Left, -lane},
        {0.44f, KeyCode::D, 2 * lane},
        {0.44f, KeyCode::A, 0},
        {2 * lane, KeyCode::Right, 2 * lane + kGlide},
        {-0.62f, KeyCode::Left, -2 * lane},
        {0.9f, KeyCode::Right, 0.9f + kGlide},
    };
    for (const Case& c : cases) {
        rider.transform().SetPosition({c.from, 0, 0});
        backend.PressKey(c.key);
        Frames(1);
        EXPECT_NEAR(std::abs(X() - c.from), kGlide, 1e-6f) << "the key down glides";
        EXPECT_GE((X() - c.from) * (c.to - c.from), -1e-6f) << "never away from the lane";
        Frames(1);
        EXPECT_LE(std::abs(X() - c.from), kGlide + Character::kLaneSpeed / 60 + 1e-6f)
            << "let go, the step moves at the lane speed";
        Seconds(0.5);
        EXPECT_NEAR(X(), c.to, 1e-5) << c.from;
    }
}

// A held key glides the rider at a steady speed to where it is let go; the stick moves it as
// fast as it is tilted beyond its dead zone, and both stop at the road's edge.
TEST_F(CharacterTest, AHeldKeyGlidesAndTheSticksTiltSetsTheSpeed) {
    backend.HoldKey(KeyCode::Left);
    Seconds(0.3);
    EXPECT_NEAR(X(), -0.3f * Character::kGlideSpeed, 1e-5);
    EXPECT_GT(Lean(), 0) << "leaning into the glide";
    backend.ReleaseKey(KeyCode::Left);
    Seconds(0.5);
    EXPECT_NEAR(X(), -0.3f * Character::kGlideSpeed, 1e-5) << "no step after a hold";
    struct Tilt {
        float value;
        float speed;
    };
    const float dead = PlayerActions::kStickDeadZone;
    for (const Tilt& t : {Tilt{1, Character::kStickSpeed},
                          Tilt{-0.575f, -0.5f * Character::kStickSpeed}, Tilt{dead, 0}}) {
        rider.transform().SetPosition({0, 0, 0});
        backend.SetPadAxis(PadAxis::LeftX, t.value);
        Seconds(0.25);
        EXPECT_NEAR(X(), 0.25f * t.speed, 1e-4) << t.value;
    }
    backend.SetPadAxis(PadAxis::LeftX, 1);
    Seconds(2);
    EXPECT_EQ(X(), Character::kRoadHalfWidth);
    backend.SetPadAxis(PadAxis::LeftX, 0);
    backend.HoldKey(KeyCode::Left);
    Seconds(3);
    EXPECT_EQ(X(), -Character::kRoadHalfWidth);
}

// A run that starts again (a retry, a continue) starts with the rider at rest in the middle: a
// lane step under way when the last one ended goes with it.
TEST_F(CharacterTest, ALaneStepUnderWayEndsWithTheRun) {
    backend.PressKey(KeyCode::Right);
    Frames(2);
    ASSERT_GT(X(), 0);
    rider.Init();
    rider.Run();
    Seconds(0.5);
    EXPECT_EQ(X(), 0);
}

TEST_F(CharacterTest, TwoQuickStepsGoTwoLanesAndADragTakesOver) {
    backend.PressKey(KeyCode::Right);
    Frames(2);
    backend.PressKey(KeyCode::Right);
    Frames(2);
    EXPECT_LT(Lean(), 0);
    Seconds(0.5);
    EXPECT_NEAR(X(), 2 * Config::LaneDistance, 1e-5);

    backend.PressKey(KeyCode::Left);
    Frames(1);
    const float stepped = X();
    Drag(-135);  // the finger is down one frame, the key let go steps, then drags half the road
    const float dragged = stepped - Character::kLaneSpeed / 60 - 0.5f;
    EXPECT_NEAR(X(), dragged, 1e-4);
    Frames(30);
    EXPECT_NEAR(X(), dragged, 1e-4) << "the step's lane is forgotten";
}

TEST_F(CharacterTest, TwoHitsWithinTheShieldCostOneLife) {
    int lives = 3;
    // The event belongs to the class and not to this rider. The handler holds references to locals
    // of the test, so the subscription must not outlive them.
    Subscription hit(Character::onCollisionWithObstacle, [&] {
        --lives;
        rider.HeartBreak(lives == 0);
    });
    GameObject& car = DeadlyBox();
    Frames(1);
    ASSERT_EQ(lives, 2);
    EXPECT_FALSE(rider.shield().IsDone()) << "the shield starts at the hit";
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    // The second contact comes about 2.53 s after the hit, still under the shield, and the third
    // about 3.57 s after it, when the shield has run out. A shield time changed to fall outside
    // these two moments breaks the test.
    Seconds(2.5);
    Touch(car);
    EXPECT_EQ(lives, 2);
    Seconds(1);
    Touch(car);
    EXPECT_EQ(lives, 1);
}

// A hit flashes the rider red, and the beat's green flash that follows it does not cover the
// red; the shield keeps the rider half-transparent through the flashes, and after it the next
// flash brings back full opacity.
TEST_F(CharacterTest, AHitFlashesRedOverTheBeatAndTheShieldOutlastsIt) {
    const Color base = rider.material()->color();
    const Color red = Character::kHitColor;
    rider.HeartBreak(false);
    EXPECT_TRUE(Near(rider.material()->color(), {red.r, red.g, red.b, 0.5f}));
    Seconds(0.1);
    rider.Flash(Color::Green());
    EXPECT_GT(rider.material()->color().r, rider.material()->color().g) << "still red, not green";
    EXPECT_EQ(rider.material()->color().a, 0.5f);
    Seconds(0.5);
    EXPECT_EQ(rider.material()->color(), (Color{base.r, base.g, base.b, 0.5f}));
    rider.Flash(Color::Green());
    EXPECT_EQ(rider.material()->color(), (Color{0, 1, 0, 0.5f})) << "the red is over";
    Seconds(3);
    rider.Flash(Color::Green());
    EXPECT_EQ(rider.material()->color(), (Color{0, 1, 0, 1}));
    Seconds(0.1);
    EXPECT_GT(rider.material()->color().r, 0);
    EXPECT_LT(rider.material()->color().r, base.r);
    Seconds(0.2);
    EXPECT_EQ(rider.material()->color(), base);
    EXPECT_EQ(rider.ParticlePerfect[1]->playCount(), 3);
}

// A perfect pass flashes the rider gold over the beat's green, a hit's red outshines it, and a
// plain pass (the beat's flash alone) is green: each of the three looks its own.
TEST_F(CharacterTest, APerfectFlashesGoldAndAHitOutshinesIt) {
    const Color gold = Character::kPerfectColor;
    rider.GotCoin();
    rider.Flash(Color::Green());  // the same beat
    EXPECT_TRUE(Near(rider.material()->color(), gold));
    EXPECT_EQ(rider.ParticleCoin->playCount(), 1);
    Seconds(0.1);
    rider.HeartBreak(false);
    EXPECT_TRUE(Near(rider.material()->color(), {Character::kHitColor.r, Character::kHitColor.g,
                                                 Character::kHitColor.b, 0.5f}));
    Seconds(0.1);
    rider.GotCoin();
    EXPECT_GT(rider.material()->color().r, rider.material()->color().g) << "the hit's red stays";
    Seconds(1);
    rider.Flash(Color::Green());
    EXPECT_EQ(rider.material()->color(), (Color{0, 1, 0, 0.5f}));
}

// A hit jolts the camera about its place and leaves it exactly there; a pause holds the jolt.
TEST_F(CharacterTest, AHitShakesTheCameraBackToItsPlace) {
    GameObject& camera = Create("Camera");
    camera.transform().SetLocalPosition({0, 2.4f, -4.2f});
    rider.HitShake = &camera.AddComponent<CameraShake>();
    Frames(1);
    rider.HeartBreak(false);
    Frames(3);
    const Vector3 jolted = camera.transform().localPosition();
    EXPECT_GT(std::abs(jolted.x) + std::abs(jolted.y - 2.4f), 0.01f) << "the camera moved";
    engine->time().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(camera.transform().localPosition(), jolted) << "held in the pause";
    engine->time().SetTimeScale(1);
    Seconds(CameraShake::kSeconds);
    EXPECT_EQ(camera.transform().localPosition(), Vector3(0, 2.4f, -4.2f));
    rider.Dead();
    Frames(2);
    EXPECT_TRUE(rider.HitShake->shaking()) << "the crash jolts it too";
}

// Reduced flashing: the rider's flash is nearer its own colour, and one that comes within a third
// of a second of the last does not start; the sparkles of a perfect pass still play.
TEST_F(CharacterTest, ReducedFlashingFlashesTheRiderLessOftenAndNearerItsOwnColour) {
    engine->Service<FlashGate>().SetReduced(true);
    const Color base = rider.material()->color();
    const Color green = Color::Green();
    rider.Flash(green);
    const float k = FlashGate::kReducedContrast;
    EXPECT_NEAR(rider.material()->color().r, base.r + (green.r - base.r) * k, 1e-5);
    EXPECT_NEAR(rider.material()->color().g, base.g + (green.g - base.g) * k, 1e-5);
    EXPECT_NEAR(rider.material()->color().b, base.b + (green.b - base.b) * k, 1e-5);
    // The colour is back after 0.3 s, but a third of a second has not passed, so the next flash is
    // refused. The one at 0.4 s passes although it comes only 0.1 s after the refused try: a
    // refusal does not restart the wait.
    Seconds(0.3);
    ASSERT_EQ(rider.material()->color(), base);
    rider.Flash(green);
    EXPECT_EQ(rider.material()->color(), base) << "too soon after the last flash";
    Seconds(0.1);
    rider.Flash(green);
    EXPECT_NE(rider.material()->color(), base);
    EXPECT_EQ(rider.ParticlePerfect[1]->playCount(), 3);
}

TEST_F(CharacterTest, FatalHitLeavesTheRiderOpaque) {
    rider.HeartBreak(true);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // The shield runs after a fatal hit too; only the half opacity that normally marks it is left
    // out.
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
    // A second Collect on the same coin must do nothing, so the explosion count stays at 1.
    coin.Collect();
    EXPECT_EQ(coin.ParticleExplosion->playCount(), 1);
}

TEST_F(CharacterTest, DeathThrowsTheRagdollFromTheLastPoseWithOneVelocity) {
    // Child 0 is the spine and its child 1 the arm, which depends on the order in which AddBones
    // creates them.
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
    // The checks are ranges because the throw varies. All bodies must share one velocity, or the
    // bones would fly apart.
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
    // Compared before a frame runs, while physics has not yet moved the ragdoll away from the
    // copied pose.
    const Vector3 d = ragdollArm.position() - arm.position();
    EXPECT_LT(glm::length(d), 1e-5f);
    EXPECT_GT(glm::dot(ragdollArm.rotation(), arm.rotation()), 0.99999f);

    Frames(10);
    EXPECT_GT(bodies[0]->transform().position().y, arm.parent()->position().y)
        << "thrown into the air";

    // Init also undoes a death: it swaps the models back, returns the rider from x = 0.4 to the
    // origin and restores full opacity.
    rider.Init();
    EXPECT_TRUE(rider.CharacterModel->activeSelf());
    EXPECT_FALSE(rider.RagdollModel->activeSelf());
    EXPECT_EQ(rider.transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(CharacterTest, PoseCopyBetweenDifferentShapesStopsWithAWarning) {
    LogCapture log;
    // Gives the ragdoll's root two children where the animated root has one, so the two trees no
    // longer match.
    Create("Extra", &rider.RagdollAnimation->transform());
    rider.Dead();
    EXPECT_TRUE(log.Contains("Invalid transform copy, they need to match transform hierarchies"));
    EXPECT_TRUE(rider.RagdollModel->activeSelf()) << "the rest of the death goes on";
}

}  // namespace
}  // namespace vt::test
