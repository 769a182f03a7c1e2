/*
 * Checks the rider's pose through the transform of its animated bones: upright after Init, leaning
 * 8 degrees and bobbing after Run, and upright again after a second Init.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameplayContent.h"
#include "gameplay/Character.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class RiderAnimationTest : public test::EngineFixture {};

TEST_F(RiderAnimationTest, RidingTucksAndBobsTheAnimatedBonesAndWaitingSitsUp) {
    Character& rider = GameplayContent::BuildRider(*engine);
    Frames(1);
    Transform& bones = rider.CharacterAnimation->transform();
    rider.Init();
    Frames(10);
    EXPECT_NEAR(bones.localEulerAngles().x, 0, 1e-3);
    rider.Run();
    // The extremes start far outside any real height, so the first frame sets both.
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        low = std::min(low, bones.localPosition().y);
        high = std::max(high, bones.localPosition().y);
    }
    EXPECT_NEAR(bones.localEulerAngles().x, 8, 1e-3);
    EXPECT_GT(high - low, 0.015f);  // the bob of a riding body
    rider.Init();
    // Two frames are enough to lose the lean, so sitting up is not a slow blend.
    Frames(2);
    EXPECT_NEAR(bones.localEulerAngles().x, 0, 1e-3);
}

}  // namespace
}  // namespace vt
