/*
 * Checks that a flash starts at full intensity, fades evenly over its life and then switches its
 * light off, and that enabling it again restarts it.
 */
#include "gameplay/LightFade.h"

#include <gtest/gtest.h>

#include "platform/engine/Light.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class LightFadeTest : public EngineFixture {
protected:
    LightFadeTest() {
        object = &Create("Flash");
        light = &object->AddComponent<Light>();
        fade = &object->AddComponent<LightFade>();
    }

    GameObject* object = nullptr;
    Light* light = nullptr;
    LightFade* fade = nullptr;
};

TEST_F(LightFadeTest, FlashFadesOutOverItsLife) {
    EXPECT_FLOAT_EQ(light->intensity(), 7);
    EXPECT_TRUE(light->enabled());
    // Half of the 0.2 s life leaves half of the intensity, 7 / 2 = 3.5.
    Seconds(0.1);
    EXPECT_NEAR(light->intensity(), 3.5f, 1e-4);
    EXPECT_TRUE(light->enabled());
    Seconds(0.1);
    EXPECT_NEAR(light->intensity(), 0, 1e-4);
    Frames(1);
    EXPECT_FALSE(light->enabled());
}

TEST_F(LightFadeTest, SwitchingTheObjectOnAgainFlashesAnew) {
    Seconds(0.5);
    ASSERT_FALSE(light->enabled());
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(light->intensity(), 7);
}

TEST_F(LightFadeTest, LongerLifeFadesSlower) {
    // The new life is set before the restart. Halfway through it the light stands at 3.5, where a
    // 0.2 s life would have left it dark.
    fade->life = 1;
    fade->SetEnabled(false);
    fade->SetEnabled(true);
    Seconds(0.5);
    EXPECT_NEAR(light->intensity(), 3.5f, 1e-4);
}

}  // namespace
}  // namespace vt::test
