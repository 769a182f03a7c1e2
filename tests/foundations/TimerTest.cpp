#include <gtest/gtest.h>

#include "foundations/Timer.h"

namespace vt {
namespace {

TEST(TimerTest, ANewTimerIsDoneAndNeverReportsAFinish) {
    Timer timer;
    EXPECT_TRUE(timer.IsDone());
    EXPECT_FALSE(timer.JustFinished());
    timer.Update(1);
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), 0);
    EXPECT_EQ(timer.GetTimePercent(), 0);
}

TEST(TimerTest, CountsDownToZeroAndKeepsTheOvershoot) {
    Timer timer;
    timer.SetDuration(3);
    EXPECT_FALSE(timer.JustFinished());
    timer.Update(1);
    EXPECT_EQ(timer.GetTime(), 2);
    timer.Update(1);
    EXPECT_EQ(timer.GetTime(), 1);
    EXPECT_FALSE(timer.IsDone());
    timer.Update(1.5f);
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), 0.5f);
    EXPECT_TRUE(timer.IsDone());
    EXPECT_TRUE(timer.JustFinished());
    EXPECT_FALSE(timer.JustFinished());
    timer.Update(1);  // a finished timer stays put, overhead and all
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), 0.5f);
}

TEST(TimerTest, LandingExactlyOnZeroLeavesTheOverheadAsItWas) {
    Timer timer;
    timer.SetDuration(1);
    timer.Update(1.25f);
    EXPECT_EQ(timer.GetOverhead(), 0.25f);
    timer.SetTime(2);  // SetTime keeps the overhead
    timer.Update(2);
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), 0.25f);
}

TEST(TimerTest, StartingAgainClearsTheOverheadAndAllowsOneMoreFinish) {
    Timer timer;
    timer.SetDuration(2);
    timer.Update(2.5f);
    EXPECT_TRUE(timer.JustFinished());
    timer.Reset();
    EXPECT_EQ(timer.GetTime(), 2);
    EXPECT_EQ(timer.GetOverhead(), 0);
    EXPECT_FALSE(timer.JustFinished());
    timer.Update(2);
    EXPECT_TRUE(timer.JustFinished());
    timer.SetDuration(0.5f);
    EXPECT_EQ(timer.GetDuration(), 0.5f);
    timer.Update(0.75f);
    EXPECT_EQ(timer.GetOverhead(), 0.25f);
    EXPECT_TRUE(timer.JustFinished());
}

TEST(TimerTest, SetTimerDoneEndsTheCountdownWithMinusTheDurationAsOverhead) {
    Timer timer;
    timer.SetDuration(4);
    timer.Update(1);
    timer.SetTimerDone();
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), -4);
    EXPECT_TRUE(timer.JustFinished());  // the finish had not been reported yet
    EXPECT_FALSE(timer.JustFinished());
    timer.SetTimerDone();
    EXPECT_FALSE(timer.JustFinished());  // it does not start a countdown
}

TEST(TimerTest, ANegativeTimeCountsAsFinishedAndIsClampedByThePercent) {
    Timer timer;
    timer.SetDuration(2);
    timer.SetTime(-1);
    EXPECT_FALSE(timer.IsDone());  // only exactly 0 is done
    EXPECT_TRUE(timer.JustFinished());
    timer.Update(1);  // not 0, so it counts on below zero and is clamped
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetOverhead(), 2);
    timer.SetTime(-3);
    EXPECT_EQ(timer.GetTimePercent(), 0);
    EXPECT_EQ(timer.GetTime(), 0);  // the stored time is clamped, not only the result
}

TEST(TimerTest, PercentIsTheFractionLeft) {
    Timer timer;
    timer.SetDuration(2);
    EXPECT_EQ(timer.GetTimePercent(), 1);
    timer.Update(1);
    EXPECT_EQ(timer.GetTimePercent(), 0.5f);
    timer.Update(5);
    EXPECT_EQ(timer.GetTimePercent(), 0);
    timer.SetDuration(0);
    EXPECT_EQ(timer.GetTimePercent(), 0);
}

TEST(TimerTest, PhaseBoundariesDoNotDriftWithTheFrameTime) {
    // Phases of 0.5 s at frames of 0.3 s: the overhead of one phase is taken off the next.
    Timer timer;
    timer.SetDuration(0.5f);
    int phases = 0;
    for (int frame = 0; frame < 100; ++frame) {
        timer.Update(0.3f);
        if (timer.JustFinished()) {
            ++phases;
            timer.SetDuration(0.5f - timer.GetOverhead());
        }
    }
    EXPECT_EQ(phases, 60);  // 30 s of frames hold 60 phases
}

}  // namespace
}  // namespace vt
