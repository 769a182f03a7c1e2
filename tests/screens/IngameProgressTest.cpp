/*
 * Sets a run's progress and checks what the HUD makes of it: the bar's value, the marker's height,
 * the stars shown and the effects fired. The HUD picks a change up as frames run, so a test lets a
 * frame pass before it reads the result. Shown stars can fall again while the effect counts add up
 * over a test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ScreenFixture.h"

namespace vt {
namespace {

// The progress bar of a shown HUD, showing the run of the stand-in session.
class IngameProgressTest : public test::ScreenFixture {
protected:
    // The bar is reached through hud, so hud has to stay declared before progress: members are
    // initialised in declaration order.
    IngameProgressTest() : hud(MakeIngame()), progress(*hud.IngameProgress) {
        Show(hud);
        Frames(1);
    }

    RunModel& run() { return session.runModel; }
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

TEST_P(IngameProgressStarTest, ShowsEachStarTheRunEarnsWithItsEffect) {
    run().SetProgress(GetParam().progress);
    Frames(1);
    EXPECT_EQ(progress.shownStars(), GetParam().stars);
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

TEST_F(IngameProgressTest, AJumpToTheEndFiresEveryStarInOneFrame) {
    run().SetProgress(0);
    Frames(1);
    run().SetProgress(1);
    Frames(1);
    for (const ParticleSystem* star : progress.Stars)
        EXPECT_EQ(star->playCount(), 1);
    EXPECT_TRUE(progress.GetComponent<AudioSource>()->isPlaying());
    Frames(5);
    EXPECT_EQ(StarEffectsPlayed(), 3);  // each star once
}

// The song starting again takes the stars back without an effect; earned again, they fire again.
TEST_F(IngameProgressTest, StarsTakenBackLeaveQuietlyAndFireWhenEarnedAgain) {
    run().SetProgress(0.75f);
    Frames(1);
    ASSERT_EQ(progress.shownStars(), 2);
    run().SetProgress(0);
    Frames(1);
    EXPECT_EQ(progress.shownStars(), 0);
    EXPECT_EQ(StarEffectsPlayed(), 2);
    // 0.5 passes the first threshold but not the second, so one new effect joins the two already
    // counted.
    run().SetProgress(0.5f);
    Frames(1);
    EXPECT_EQ(progress.shownStars(), 1);
    EXPECT_EQ(StarEffectsPlayed(), 3);
}

TEST_F(IngameProgressTest, BarAndMarkerFollowTheProgress) {
    run().SetProgress(0.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(progress.ProgessBar->value(), 0.2f);
    // Both heights checked fit -250 + 500 * progress: -150 at 0.2 and 250 at 1.
    EXPECT_FLOAT_EQ(progress.Flyer->transform().localPosition().y, -150);
    run().SetProgress(1);
    Frames(1);
    EXPECT_FLOAT_EQ(progress.Flyer->transform().localPosition().y, 250);
}

TEST_F(IngameProgressTest, AProgressThatIsNoNumberIsNotShown) {
    run().SetProgress(0.3f);
    Frames(1);
    run().SetProgress(std::numeric_limits<float>::quiet_NaN());
    Frames(1);
    // NaN equals nothing, so this comparison would fail had it reached the bar.
    EXPECT_FLOAT_EQ(progress.ProgessBar->value(), 0.3f);
}

TEST_F(IngameProgressTest, StarsWaitWhileTheHudIsHidden) {
    Hide(hud);
    // Enough for one star, which the first frame after the HUD returns has to catch up on.
    run().SetProgress(0.45f);
    Frames(2);
    EXPECT_EQ(progress.shownStars(), 0);
    Show(hud);
    Frames(1);
    EXPECT_EQ(progress.shownStars(), 1);
}

}  // namespace
}  // namespace vt
