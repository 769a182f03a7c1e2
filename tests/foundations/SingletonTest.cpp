/*
 * Checks how a singleton component is found, kept and given up. Instance() looks up an object
 * placed in a scene and logs an error when there is none. The placed object lives on in the
 * persistent scene, so a copy from a later scene has to go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundations/Singleton.h"
#include "platform/engine/LogCapture.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

// Passes itself as the template argument, so Solo has an instance of its own type.
class Solo : public Singleton<Solo> {};

class SingletonTest : public test::EngineFixture {};

// An instance is placed by a scene with its references set; one made on demand would have none.
TEST_F(SingletonTest, AMissingInstanceIsAnErrorAndNoneIsMade) {
    LogCapture log;
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No Solo in the scene"});
    // Searches the engine directly, to show that the failed lookup created nothing.
    EXPECT_EQ(engine->FindObjectOfType<Solo>(true), nullptr);
}

TEST_F(SingletonTest, ThePlacedInstanceSurvivesSceneChanges) {
    Solo& placed = Create("Placed").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &placed);
    EXPECT_EQ(&placed.gameObject().scene(), &engine->scenes().persistentScene());
}

TEST_F(SingletonTest, InstanceFindsAnObjectAlreadyInTheScene) {
    Solo& placed = Create("Placed").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &placed);
}

TEST_F(SingletonTest, ASecondSceneLosesItsCopyAndTheFirstInstanceStays) {
    Solo& first = Create("First").AddComponent<Solo>();
    engine->scenes().Register(
        "Second", [](Scene& scene) { scene.CreateGameObject("Copy").AddComponent<Solo>(); });
    engine->scenes().LoadScene("Second");
    // Lets a frame pass before the copies are counted.
    Frames(1);
    EXPECT_EQ(Solo::Instance(), &first);
    int copies = 0;
    for (Scene* scene : engine->scenes().loadedScenes()) {
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& object : scene->objects())
            copies += object->name() == "Copy";
    }
    EXPECT_EQ(copies, 0);
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsNone) {
    Solo& first = Create("First").AddComponent<Solo>();
    first.gameObject().Destroy();
    Frames(1);
    // Captures the error that Instance() logs when it finds nothing.
    LogCapture log;
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(Solo::Registered(), nullptr);
}

}  // namespace
}  // namespace vt
