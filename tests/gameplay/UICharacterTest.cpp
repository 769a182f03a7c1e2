/*
 * Steps a rider through 180 frames to check the range of its local height, then that Fire starts
 * its assigned particle system.
 */
#include "gameplay/UICharacter.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/engine/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

using UICharacterTest = EngineFixture;

TEST_F(UICharacterTest, BobsForAsLongAsItExistsAndFires) {
    GameObject& object = Create("MenuRider");
    UICharacter& rider = object.AddComponent<UICharacter>();
    rider.PSFire = &Create("Fire", &object.transform()).AddComponent<ParticleSystem>();
    // Each extreme starts at the opposite end of the expected 0 to 10 range, so a motionless rider
    // cannot pass.
    float highest = 0;
    float lowest = 10;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        const float y = object.transform().localPosition().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_NEAR(highest, 10, 0.5f);
    EXPECT_NEAR(lowest, 0, 0.5f);
    rider.Fire();
    EXPECT_TRUE(rider.PSFire->isPlaying());
}

}  // namespace
}  // namespace vt::test
