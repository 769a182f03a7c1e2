#include <gtest/gtest.h>

#include "foundations/Singleton.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class Solo : public Singleton<Solo> {};

class SingletonTest : public test::EngineFixture {};

TEST_F(SingletonTest, InstanceMakesOneObjectNamedAfterTheTypeAndKeepsIt) {
    Solo* first = Solo::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Solo");
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_EQ(&first->gameObject().scene(), &engine->scenes().persistentScene());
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
    Frames(1);
    EXPECT_EQ(Solo::Instance(), &first);
    int copies = 0;
    for (Scene* scene : engine->scenes().loadedScenes()) {
        for (const auto& object : scene->objects())
            copies += object->name() == "Copy";
    }
    EXPECT_EQ(copies, 0);
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsNone) {
    Solo& first = Create("First").AddComponent<Solo>();
    first.gameObject().Destroy();
    Frames(1);
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Solo");  // a new one, not the destroyed "First"
}

}  // namespace
}  // namespace vt
