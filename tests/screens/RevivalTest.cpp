/*
 * Drives the revival view over virtual time and checks what it shows: the completion counting up,
 * the countdown that brings in the no-thanks button, and the events raised by its two buttons. The
 * fixture has already enabled and hidden the view, so the Show in a test is a later enabling, the
 * kind that starts the counting. Each test sets the ad's availability or the run's figures before
 * Show, then moves time forward and reads the wired parts directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"

namespace vt {
namespace {

// The revival view of a lost run, built enabled once and then hidden, as the scene has it.
class RevivalTest : public test::ScreenFixture {
protected:
    // The view can be made first because the base fixture already has the canvas. The catalogue
    // must exist before a test calls Song.
    RevivalTest() : revival(MakeRevival()) {
        MakeCatalogue();
        Frames(1);
    }

    float Countdown() const { return revival.ProgressCountdown->value(); }

    Revival& revival;
};

struct CountUpCase {
    std::string name;
    float percent;
    std::string text;
    float bar;
};

class RevivalCountUpTest : public RevivalTest, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(RevivalCountUpTest, CountsTheCompletionUpInThreeSeconds) {
    const CountUpCase& c = GetParam();
    revival.SetInfo(Song(0), c.percent, 120);
    Show(revival);
    Seconds(1.5);
    const std::string halfway = revival.TextPercent->text();
    // 1.5 + 1.6 = 3.1 s, a little past the three seconds, so frame rounding can't leave the count
    // unfinished.
    Seconds(1.6);
    EXPECT_EQ(revival.TextPercent->text(), c.text);
    EXPECT_FLOAT_EQ(revival.ProgressBar->value(), c.bar);
    // A count that ends at zero may show its final text from the start, so only a positive bar has
    // a halfway value to compare.
    if (c.bar > 0) {
        EXPECT_NE(halfway, c.text);  // still counting at 1.5 s
    }
}

INSTANTIATE_TEST_SUITE_P(Completion, RevivalCountUpTest,
                         ::testing::Values(CountUpCase{"Part", 0.734f, "73% COMPLETE", 0.734f},
                                           CountUpCase{"Whole", 1.0f, "100% COMPLETE", 1.0f},
                                           CountUpCase{"Negative", -0.2f, "0% COMPLETE", 0.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RevivalTest, TheFirstEnablingOnlyMarksTheViewStarted) {
    EXPECT_TRUE(revival.mIsStarted);
    EXPECT_FALSE(revival.mTimerContinue.has_value());
}

TEST_F(RevivalTest, WithoutAVideoOnlyNoThanksIsOffered) {
    ads->rewardedAvailable = false;
    Show(revival);
    EXPECT_TRUE(Visible(revival.ButtonNoThanks));
    EXPECT_FALSE(Visible(revival.ButtonWatchAds));
    EXPECT_FALSE(Visible(revival.ProgressCountdown));
    EXPECT_FALSE(revival.mTimerContinue.has_value());
}

TEST_F(RevivalTest, WithAVideoNoThanksAppearsAfterTheThreeSecondCountdown) {
    ads->rewardedAvailable = true;
    Show(revival);
    EXPECT_TRUE(Visible(revival.ButtonWatchAds));
    EXPECT_TRUE(Visible(revival.ProgressCountdown));
    EXPECT_FALSE(Visible(revival.ButtonNoThanks));
    Frames(1);
    EXPECT_FLOAT_EQ(Countdown(), 1);  // the fraction before the first advance
    Seconds(1.5);
    // 1.5 s of 3 s leaves half. The tolerance of 0.02 is 0.06 s of countdown, room for the extra
    // frame above.
    EXPECT_NEAR(Countdown(), 0.5f, 0.02f);
    // This brings the total to about 2.85 s, just short of the end; the next 0.2 s crosses it at
    // about 3.05 s.
    Seconds(1.35);
    EXPECT_FALSE(Visible(revival.ButtonNoThanks));
    Seconds(0.2);
    EXPECT_TRUE(Visible(revival.ButtonNoThanks));
    EXPECT_TRUE(Visible(revival.ButtonWatchAds));  // the offer stays
    EXPECT_FLOAT_EQ(Countdown(), 0);
}

TEST_F(RevivalTest, TheCountdownStandsStillWhileTimeIsStopped) {
    ads->rewardedAvailable = true;
    Show(revival);
    Seconds(1);
    engine->time().SetTimeScale(0);
    Frames(1);  // shows the time left after the last advance
    const float before = Countdown();
    Seconds(5);
    // Exact equality, since at time scale 0 not even a tiny advance is accepted.
    EXPECT_EQ(Countdown(), before);
    EXPECT_FALSE(Visible(revival.ButtonNoThanks));
    engine->time().SetTimeScale(1);
    // 1 s before the stop and 2.1 s after it make 3.1 s; the five stopped seconds count for
    // nothing.
    Seconds(2.1);
    EXPECT_TRUE(Visible(revival.ButtonNoThanks));
}

TEST_F(RevivalTest, EachShowingStartsANewCountdown) {
    ads->rewardedAvailable = true;
    Show(revival);
    Seconds(3.2);
    ASSERT_TRUE(Visible(revival.ButtonNoThanks));
    Hide(revival);
    Show(revival);
    EXPECT_FALSE(Visible(revival.ButtonNoThanks));
    Seconds(1);
    // One second into a new countdown about 0.67 is left; one carried over from the first showing
    // would be at 0.
    EXPECT_GT(Countdown(), 0.5f);
}

TEST_F(RevivalTest, TheButtonsRaiseTheirEvents) {
    ads->rewardedAvailable = true;
    Show(revival);
    // The no-thanks button can be tapped only once the countdown has shown it.
    Seconds(3.2);
    TapOn(*revival.ButtonNoThanks);
    TapOn(*revival.ButtonWatchAds);
    EXPECT_EQ(Count("revival_no_thanks"), 1);
    EXPECT_EQ(Count("revival_click"), 1);
}

}  // namespace
}  // namespace vt
