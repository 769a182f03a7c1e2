/*
 * Drives tweens through time and checks which value they show and when they complete, across time
 * scale, pause, loops, delays, zero durations and frames longer than the tween. Time reaches a
 * tween either through engine frames (RunFrame, Frames, Seconds), where the time scale counts, or
 * through a direct Advance with a chosen step, which keeps the expected numbers simple. Tweens
 * report back through callbacks, in many tests the ones Linear01 installs, which fill value, steps
 * and completions in the fixture. Options such as loops and delay are chained on before time first
 * moves.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/tween/TweenFixture.h"

namespace vt {
namespace {

using test::TweenFixture;

class TweenClockTest : public TweenFixture {};

struct TimeScaleCase {
    float timeScale;
    bool unscaled;
    // Half a second times the scale, or plain 0.5 when unscaled: scale 0.5 gives 0.25 scaled and
    // 0.5 unscaled. Zero doubles as the mark for a tween that must not be stepped.
    float afterHalfSecond;  // of real time, on a linear 0..1 tween of one second
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// without it the parameter would be printed as raw bytes.
void PrintTo(const TimeScaleCase& c, std::ostream* out) {
    *out << "time scale " << c.timeScale << (c.unscaled ? ", unscaled" : ", scaled");
}

class TimeScale : public TweenFixture, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(TimeScale, ScaledTweensFollowTheTimeScaleAndUnscaledOnesRealTime) {
    const TimeScaleCase& c = GetParam();
    Linear01().SetUpdate(c.unscaled);
    engine->time().SetTimeScale(c.timeScale);
    Seconds(0.5);
    // A frozen tween has not written anything, so value still holds its initial -1 and comparing
    // it with 0 would fail. The empty step list is the right thing to check.
    if (c.afterHalfSecond == 0) {
        EXPECT_TRUE(steps.empty()) << "a frozen tween is not stepped at all";
    } else {
        EXPECT_NEAR(value, c.afterHalfSecond, 1e-4);
    }

    // Back at full speed the tween goes on from where it stood.
    const float before = c.afterHalfSecond;
    engine->time().SetTimeScale(1);
    Seconds(0.25);
    // At scale 0.5 the tween stood at 0.25 and now reaches 0.5. In the frozen case it takes its
    // first steps here and reaches 0.25, so the paused time is not caught up.
    EXPECT_NEAR(value, before + 0.25f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Tweens, TimeScale,
                         ::testing::Values(TimeScaleCase{0, false, 0}, TimeScaleCase{0, true, 0.5f},
                                           TimeScaleCase{0.5f, false, 0.25f},
                                           TimeScaleCase{0.5f, true, 0.5f},
                                           TimeScaleCase{1, false, 0.5f}));

TEST_F(TweenClockTest, PausingMidwayFreezesTheTweenAndItsCompletion) {
    Linear01();
    Seconds(0.5);
    const float atPause = value;
    engine->time().SetTimeScale(0);
    Seconds(5);
    // Exact equality holds because no step writes value during the five paused seconds, not even
    // with the same number.
    EXPECT_EQ(value, atPause);
    EXPECT_EQ(completions, 0);
    engine->time().SetTimeScale(1);
    // Half a second is left; the extra tenth covers rounding in the summed frame times, and the
    // end value is still exactly 1.
    Seconds(0.6);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenClockTest, DefaultEaseIsOutQuad) {
    float eased = -1;
    tweens().Value(0, 1, 1, [&](float v) { eased = v; });
    tweens().Advance(0.5f, 0.5f);
    // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    EXPECT_NEAR(eased, 0.75f, 1e-6);
}

TEST_F(TweenClockTest, EndlessYoyoGoesToItsHeightAndBackEverySecond) {
    // The boss's hover: up to 0.2 and down again over two seconds, for ever.
    backend.SetFrameSeconds(0.25);
    Transform& group = Create("ControlGroup").transform();
    group.SetLocalPosition({1, 0, 3});
    Tween hover =
        tweens().LocalMoveY(group, 0.2f, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Each 0.25 s frame moves a quarter of 0.2, so 0.05. The fourth frame reaches the top, the
    // eighth is back at 0, and the ninth starts the next round.
    const float expected[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.15f, 0.1f, 0.05f, 0, 0.05f, 0.1f};
    for (float y : expected) {
        engine->RunFrame();
        EXPECT_NEAR(group.localPosition().y, y, 1e-6) << "at " << backend.clock() << " s";
        EXPECT_EQ(group.localPosition().x, 1.0f);
        EXPECT_EQ(group.localPosition().z, 3.0f);
    }
    Seconds(60);
    EXPECT_TRUE(hover.IsActive());
    EXPECT_GE(group.localPosition().y, 0.0f);
    EXPECT_LE(group.localPosition().y, 0.2f + 1e-6f);
}

TEST_F(TweenClockTest, YoyoAtSixtyFramesASecondReachesBothEndsOnTime) {
    Transform& group = Create("ControlGroup").transform();
    tweens().LocalMoveY(group, 0.2f, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Seconds(1);
    // Sixty added frame times need not sum to exactly one second, so the turning points are
    // checked with a small tolerance.
    EXPECT_NEAR(group.localPosition().y, 0.2f, 1e-5);
    Seconds(1);
    EXPECT_NEAR(group.localPosition().y, 0.0f, 1e-5);
}

struct LoopCase {
    std::string name;
    int loops;
    LoopType type;
    std::vector<float> advances;  // seconds per call, on a linear 0..1 tween of one second
    float expected;
    // Zero also means the tween must still be active after the last advance; the test derives
    // IsActive from it.
    int completions;
};

void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

class Loops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, LandWhereTheirLoopsSay) {
    const LoopCase& c = GetParam();
    Tween tween = Linear01().SetLoops(c.loops, c.type);
    for (float seconds : c.advances)
        tweens().Advance(seconds, seconds);
    EXPECT_NEAR(value, c.expected, 1e-5);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(tween.IsActive(), c.completions == 0);
    if (c.completions > 0) {
        EXPECT_EQ(value, c.expected) << "a finished tween sits exactly on its last value";
        const size_t stepsSoFar = steps.size();
        // One more second after the end must neither step the tween nor raise its completion
        // again.
        tweens().Advance(1, 1);
        EXPECT_EQ(steps.size(), stepsSoFar);
        EXPECT_EQ(completions, 1);
    }
}

// The whole loops passed decide the direction of a yoyo. 1001.25 s is 1001 loops, an odd number,
// so the tween runs back and stands at 1 - 0.25 = 0.75; 1.25 s and then 1 s make 2.25, two loops,
// so it runs forward at 0.25. A finished yoyo rests at 1 after an odd loop count and at 0 after an
// even one, however far the frame overshoots.
INSTANTIATE_TEST_SUITE_P(
    Tweens, Loops,
    ::testing::Values(
        LoopCase{"RestartSecondLoop", 2, LoopType::Restart, {1.5f}, 0.5f, 0},
        LoopCase{"RestartEndsAtTheEnd", 2, LoopType::Restart, {1.5f, 0.5f}, 1, 1},
        LoopCase{"YoyoSecondLoopRunsBack", 2, LoopType::Yoyo, {1.25f}, 0.75f, 0},
        LoopCase{"YoyoOfTwoEndsAtTheStart", 2, LoopType::Yoyo, {1, 1}, 0, 1},
        LoopCase{"LongFrameFinishesOddYoyoOnce", 3, LoopType::Yoyo, {10}, 1, 1},
        LoopCase{"LongFrameFinishesEvenYoyoOnce", 4, LoopType::Yoyo, {10}, 0, 1},
        LoopCase{"LoopsZeroPlaysOnce", 0, LoopType::Restart, {0.5f, 0.5f}, 1, 1},
        LoopCase{"EndlessYoyoCountsLoopsInALongFrame", -1, LoopType::Yoyo, {1.25f, 1}, 0.25f, 0},
        LoopCase{"EndlessYoyoManyLoopsAtOnce", -1, LoopType::Yoyo, {1001.25f}, 0.75f, 0},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, {2.25f}, 0.25f, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenClockTest, ZeroDurationCompletesOnItsFirstAdvanceWithTheEndValue) {
    float got = 0;
    int done = 0;
    tweens().Value(2, 5, 0, [&](float v) { got = v; }).OnComplete([&] { ++done; });
    EXPECT_EQ(done, 0) << "nothing happens before the tweens advance";
    engine->RunFrame();
    EXPECT_EQ(got, 5.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenClockTest, ZeroDurationYoyoOfTwoEndsAtTheStart) {
    float got = 0;
    tweens().Value(2, 5, 0, [&](float v) { got = v; }).SetLoops(2, LoopType::Yoyo);
    engine->RunFrame();
    // The second way runs back from 5 to 2, so the start value is the final one although neither
    // way takes any time.
    EXPECT_EQ(got, 2.0f);
}

TEST_F(TweenClockTest, ZeroDurationEndlessLoopNeitherHangsNorEnds) {
    Tween tween = Linear01(0).SetLoops(-1, LoopType::Yoyo);
    Frames(3);
    EXPECT_TRUE(tween.IsActive());
    // Any number of zero-length loops would fit into a frame, so the tween takes one step per
    // frame and stays active.
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(TweenClockTest, LongFrameFinishesOnceWithTheEndValue) {
    Linear01(0.5f);
    tweens().Advance(30, 30);
    // The 0.5 s tween is overshot by far in a single call, yet it records one step, already at the
    // end value.
    EXPECT_EQ(steps, std::vector<float>{1});
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenClockTest, EndValueIsExactAfterManyUnevenFrames) {
    const Ease eases[] = {Ease::Unset, Ease::Linear, Ease::InSine, Ease::OutBack, Ease::InOutCubic};
    for (Ease ease : eases) {
        float got = 0;
        // The callback writes to a local of this loop pass, so the tween has to end within the
        // pass. It does: 40 steps of 0.0123 s make 0.492 s, more than the third of a second it
        // lasts.
        tweens().Value(0.1f, 0.7f, 1.0f / 3, [&](float v) { got = v; }).SetEase(ease);
        for (int i = 0; i < 40; ++i)
            tweens().Advance(0.0123f, 0.0123f);
        EXPECT_EQ(got, 0.7f) << "ease " << static_cast<int>(ease);
    }
}

TEST_F(TweenClockTest, DelayWaitsThenReadsTheStartValue) {
    backend.SetFrameSeconds(0.25);
    Transform& rider = Create("Rider").transform();
    int done = 0;
    tweens().LocalMoveY(rider, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
        ++done;
    });
    engine->RunFrame();
    EXPECT_EQ(rider.localPosition().y, 0.0f);
    rider.SetLocalPosition({0, 0.5f, 0});  // moved by someone else during the delay
    // This frame uses up the 0.5 s delay exactly, so the tween begins with no time of its own and
    // reads 0.5 as its start. Half a second later it is halfway from 0.5 to 1, at 0.75.
    engine->RunFrame();
    EXPECT_EQ(rider.localPosition().y, 0.5f) << "the tween starts from where the object is now";
    Seconds(0.5);
    EXPECT_NEAR(rider.localPosition().y, 0.75f, 1e-6);
    Seconds(0.5);
    EXPECT_EQ(rider.localPosition().y, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenClockTest, TimeLeftOverFromTheDelayGoesIntoTheTween) {
    Tween tween = Linear01().SetDelay(0.5f);
    tweens().Advance(0.75f, 0.75f);
    EXPECT_NEAR(value, 0.25f, 1e-6);
    // Of the 0.75 s, 0.5 go to the delay and 0.25 to the tween. Elapsed and Duration both leave
    // the delay out.
    EXPECT_NEAR(tween.Elapsed(), 0.25f, 1e-6);
    EXPECT_EQ(tween.Duration(), 1.0f);
}

TEST_F(TweenClockTest, DelayIsFrozenByPause) {
    Linear01().SetDelay(0.5f);
    engine->time().SetTimeScale(0);
    Seconds(2);
    EXPECT_TRUE(steps.empty());
}

TEST_F(TweenClockTest, TweensStepInCreationOrder) {
    std::vector<int> journal;
    for (int id = 1; id <= 3; ++id)
        tweens().Value(0, 1, 1, [&journal, id](float) { journal.push_back(id); });
    Frames(2);
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(TweenClockTest, TweenStartedInAnUpdateStepsInThatFramesTweenPass) {
    // The frame order runs the tweens after Update, so a tween started by a component shows
    // its first step in the same frame.
    struct Starter : Component {
        // Must be set before the first frame, because the tween's callback writes through it.
        float* out = nullptr;
        // Keeps later updates from starting another tween each frame.
        bool started = false;
        void Update() override {
            if (started)
                return;
            started = true;
            engine()
                .Service<TweenManager>()
                .Value(0, 1, 1, [this](float v) { *out = v; })
                .SetEase(Ease::Linear);
        }
    };
    float got = -1;
    Create("Starter").AddComponent<Starter>().out = &got;
    engine->RunFrame();
    EXPECT_NEAR(got, 1.0f / 60, 1e-6);
}

}  // namespace
}  // namespace vt
