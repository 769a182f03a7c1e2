/*
 * Checks what callbacks may do to tweens while the tweens are being stepped: start new ones, kill
 * themselves or others, replace their own callback, or throw. Most tests count calls, since the
 * usual mistake is a step or completion that runs twice or in the wrong frame. The shared Linear01
 * tween records its progress in value and its endings in completions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/tween/TweenFixture.h"

namespace vt {
namespace {

using test::TweenFixture;

class TweenCallbackTest : public TweenFixture {};

TEST_F(TweenCallbackTest, CompletionChainsANewTween) {
    // The suggestion's press: shrink, grow back a little, then play.
    Transform& suggest = Create("SuggestSong").transform();
    int played = 0;
    // Two tweens of 0.15 s take about 0.3 s, so 0.5 s covers the chain. The first must have
    // reached its exact target before its completion runs.
    tweens().Scale(suggest, {0.8f, 0.8f, 1}, 0.15f).SetEase(Ease::InSine).OnComplete([&] {
        EXPECT_EQ(suggest.localScale(), Vector3(0.8f, 0.8f, 1));
        tweens().Scale(suggest, {0.85f, 0.85f, 1}, 0.15f).SetEase(Ease::InSine).OnComplete([&] {
            ++played;
        });
    });
    Seconds(0.5);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(suggest.localScale(), Vector3(0.85f, 0.85f, 1));
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenCallbackTest, TweenCreatedInsideThePassStartsAtTheNextFrame) {
    long created = 0;
    long firstStep = 0;
    // Frame numbers start at 1 here, so 0 can stand for "not yet". The outer tween creates the
    // inner one in frame 1, and its first step must wait for frame 2.
    Linear01().OnUpdate([&] {
        if (created != 0)
            return;
        created = engine->time().frameCount();
        tweens().Value(0, 1, 1, [&](float) {
            if (firstStep == 0)
                firstStep = engine->time().frameCount();
        });
    });
    Frames(3);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(firstStep, 2);
}

struct SelfKillCase {
    bool complete;
    float expected;  // a linear 0..1 tween of one second that kills itself after 0.5 s
    int completions;
};

class SelfKill : public TweenFixture, public ::testing::WithParamInterface<SelfKillCase> {};

TEST_P(SelfKill, TweenMayKillItselfFromItsOwnStep) {
    Tween tween = Linear01();
    tween.OnUpdate([&] {
        // Completing jumps to the end value 1 and counts one completion. A plain kill leaves the
        // value near 0.5, and the tolerance of 0.02 leaves room for the frame that crosses the
        // half.
        if (value >= 0.5f)
            tween.Kill(GetParam().complete);
    });
    Seconds(2);
    EXPECT_NEAR(value, GetParam().expected, 0.02f);
    EXPECT_EQ(completions, GetParam().completions);
    EXPECT_FALSE(tween.IsActive());
    if (GetParam().complete) {
        EXPECT_EQ(value, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Tweens, SelfKill,
                         ::testing::Values(SelfKillCase{true, 1, 1}, SelfKillCase{false, 0.5f, 0}));

TEST_F(TweenCallbackTest, CompletionKillingItselfAndDroppingItsHandleIsHarmless) {
    Tween tween;
    int done = 0;
    tween = Linear01(0.1f).OnComplete([&] {
        ++done;
        // The tween is already completing, so this must not run the completion again.
        tween.Kill(true);
        tween = Tween();  // the last outside handle goes while its completion runs
    });
    Seconds(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenCallbackTest, StepMayReplaceItsOwnCallback) {
    Tween tween = Linear01();
    int first = 0;
    int second = 0;
    tween.OnUpdate([&] {
        ++first;
        // Replaces the function that is running right now, so the tween must keep the old one
        // alive until it returns. Three frames give one call of the first and two of the second.
        tween.OnUpdate([&] { ++second; });
    });
    Frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(TweenCallbackTest, TweenKilledByAnEarlierOneDoesNotStepInThatPass) {
    int laterSteps = 0;
    Tween later;
    // Created first, so it steps first. It captures the handle by reference because later is only
    // filled on the next line.
    tweens().Value(0, 1, 1, [&](float) { later.Kill(); });
    later = tweens().Value(0, 1, 1, [&](float) { ++laterSteps; });
    Frames(2);
    EXPECT_EQ(laterSteps, 0);
}

TEST_F(TweenCallbackTest, KillAllFromACompletionCompletesTheOthersOnce) {
    int done = 0;
    tweens().Value(0, 1, 0.01f, [](float) {}).OnComplete([&] {
        ++done;
        // The three others may be due in this same pass. Each must complete once, either here or
        // in its own step, which makes 1 + 3 = 4.
        tweens().KillAll(true);
    });
    for (int i = 0; i < 3; ++i)
        tweens().Value(0, 1, 0.01f, [](float) {}).OnComplete([&] { ++done; });
    Frames(3);
    EXPECT_EQ(done, 4);
}

TEST_F(TweenCallbackTest, CompletionMayStartATweenOfTheSameTargetThatIsNotKilled) {
    // A kill by target takes its list first; what the completions start lives on.
    Transform& text = Create("TextCombo").transform();
    tweens().Scale(text, {2, 2, 2}, 1).OnComplete([&] { tweens().Scale(text, {3, 3, 3}, 1); });
    // Returns 1 because only the first tween was on the list; the one its completion starts is the
    // one still active.
    EXPECT_EQ(tweens().Kill(&text, true), 1);
    EXPECT_EQ(tweens().activeCount(), 1);
    Seconds(1.1);
    EXPECT_EQ(text.localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenCallbackTest, ExceptionInACallbackIsLoggedAndStopsOnlyThatTween) {
    LogCapture log;
    int throws = 0;
    tweens().Value(0, 1, 1, [&](float) {
        ++throws;
        throw std::runtime_error("bad step");
    });
    Linear01();
    Seconds(1.1);
    // One throw means the tween was stopped at its first step, while Linear01 still ran to its
    // end.
    EXPECT_EQ(throws, 1);
    EXPECT_TRUE(log.Contains("Exception in a tween callback: bad step"));
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace vt
