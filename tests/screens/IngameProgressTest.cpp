#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"

namespace vt {
namespace {

// The progress bar of a shown HUD.
class IngameProgressTest : public test::ScreenFixture {
protected:
    IngameProgressTest() : hud(MakeIngame()), progress(*hud.IngameProgress) {
        Show(hud);
        Frames(1);
    }

    int StarEffectsPlayed() const {
        int played = 0;
        for (const ParticleSystem* star : progress.Stars)
            played += star->playCount();
        return played;
    }

    Ingame& hud;
    IngameProgress& progress;
};

struct StarCase {
    std::string name;
    float progress;
    int stars;
};

class IngameProgressStarTest : public IngameProgressTest,
                               public ::testing::WithParamInterface<StarCase> {};

TEST_P(IngameProgressStarTest, StarsAtFortySeventyAndAHundredPercent) {
    hud.SetProgress(GetParam().progress);
    Frames(1);
    EXPECT_EQ(progress.GetStars(), GetParam().stars);
    EXPECT_EQ(hud.GetStars(), GetParam().stars);
    EXPECT_EQ(StarEffectsPlayed(), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, IngameProgressStarTest,
    ::testing::Values(StarCase{"JustBelowFirst", 0.39f, 0}, StarCase{"First", 0.4f, 1},
                      // 0.7 in single precision is 0.69999999, below the second threshold.
                      StarCase{"SeventyInFloat", 0.7f, 1}, StarCase{"Second", 0.70000005f, 2},
                      StarCase{"JustBelowLast", 0.99999994f, 2}, StarCase{"Last", 1.0f, 3},
                      StarCase{"Beyond", 1.5f, 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(IngameProgressTest, ThresholdsInSinglePrecision) {
    EXPECT_EQ(IngameProgress::StarThreshold(0), 0.4f);
    EXPECT_EQ(IngameProgress::StarThreshold(1), 0.70000005f);
    EXPECT_GT(IngameProgress::StarThreshold(1), 0.7f);
    EXPECT_EQ(IngameProgress::StarThreshold(2), 1.0f);
}

TEST_F(IngameProgressTest, AJumpToTheEndFiresEveryStarInOneFrame) {
    hud.SetProgress(0);
    Frames(1);
    hud.SetProgress(1);
    Frames(1);
    for (const ParticleSystem* star : progress.Stars)
        EXPECT_EQ(star->playCount(), 1);
    EXPECT_TRUE(progress.GetComponent<AudioSource>()->isPlaying());
    Frames(5);
    EXPECT_EQ(StarEffectsPlayed(), 3);  // each star once
}

TEST_F(IngameProgressTest, StarsNeverDropUntilProgressIsExactlyZero) {
    hud.SetProgress(0.75f);
    Frames(1);
    ASSERT_EQ(progress.mStar, 2);
    hud.SetProgress(0.2f);
    Frames(1);
    EXPECT_EQ(progress.mStar, 2);
    hud.SetProgress(0);
    EXPECT_EQ(progress.mStar, 0);
}

TEST_F(IngameProgressTest, BarAndMarkerFollowTheProgress) {
    hud.SetProgress(0.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(progress.ProgessBar->value(), 0.2f);
    EXPECT_FLOAT_EQ(progress.Flyer->transform().localPosition().y, -150);
    hud.SetProgress(1);
    Frames(1);
    EXPECT_FLOAT_EQ(progress.Flyer->transform().localPosition().y, 250);
    EXPECT_EQ(progress.mProgressValue, -1);  // nothing waits any more
}

TEST_F(IngameProgressTest, TwoValuesInOneFrameShowTheLast) {
    hud.SetProgress(0.5f);
    hud.SetProgress(0.3f);
    Frames(1);
    EXPECT_FLOAT_EQ(progress.ProgessBar->value(), 0.3f);
    EXPECT_EQ(progress.mStar, 0);
}

TEST_F(IngameProgressTest, AValueWaitsWhileTheHudIsHidden) {
    Hide(hud);
    hud.SetProgress(0.45f);
    Frames(2);
    EXPECT_EQ(progress.mStar, 0);
    Show(hud);
    Frames(1);
    EXPECT_EQ(progress.mStar, 1);
}

}  // namespace
}  // namespace vt
