#include "platform/audio/OutputClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

constexpr int kRate = 48000;
constexpr int64_t kBuffer = 512;

// A sound card whose clock may run off its rate, called back for each buffer as it needs one,
// each callback late by a random share of the scheduling jitter. It knows what the listener
// really hears, which the clock has to guess.
class ScriptedCard {
public:
    ScriptedCard(double ppm, double jitterSeconds, unsigned seed = 7)
        : mRate(kRate * (1 + ppm * 1e-6)), mJitter(0, jitterSeconds), mRandom(seed) {}

    // The next callback: its time, the frames taken after it.
    void Next(OutputClock& clock) {
        const double due = mStart + static_cast<double>(mPlayed) / mRate;
        mNow = due + mJitter(mRandom);
        mUnderrun = clock.Callback(mPlayed + kBuffer, kBuffer, mNow);
        mPlayed += kBuffer;
    }
    // The card runs dry: it plays nothing for the gap, then starts again on the next buffer.
    void RunDry(double seconds) { mStart += seconds; }

    // What the listener hears at time t, in frames: the card plays at its own rate what it has
    // taken.
    double Heard(double t) const {
        return std::min((t - mStart) * mRate, static_cast<double>(mPlayed));
    }
    double now() const { return mNow; }
    bool underrun() const { return mUnderrun; }

private:
    double mRate;
    double mStart = 10;
    int64_t mPlayed = 0;
    double mNow = 0;
    bool mUnderrun = false;
    std::uniform_real_distribution<double> mJitter;
    std::mt19937 mRandom;
};

double HeardAt(const OutputClock& clock, double t) {
    const auto stamp = clock.At(t);
    return stamp ? static_cast<double>(stamp->frame) + (t - stamp->seconds) * kRate : -1;
}

struct Card {
    double ppm;
    double jitter;  // seconds
};

class OutputClockCards : public ::testing::TestWithParam<Card> {};

// Once settled, the estimate stays within the jitter of what is heard (late callbacks make it
// read a little early, by their mean lateness), and it moves smoothly: read every frame, its
// error never changes by more than a fraction of a millisecond from one frame to the next.
TEST_P(OutputClockCards, FollowsTheCardSmoothly) {
    const Card card = GetParam();
    ScriptedCard script(card.ppm, card.jitter);
    OutputClock clock(kRate);
    double worst = 0, worstStep = 0, lastError = 0;
    bool first = true;
    for (int callback = 0; callback < 6000; ++callback) {  // about a minute
        script.Next(clock);
        EXPECT_FALSE(script.underrun()) << callback;
        if (callback < 200)
            continue;
        const double t = script.now();
        const double error = (HeardAt(clock, t) - script.Heard(t)) / kRate;
        worst = std::max(worst, std::abs(error + card.jitter / 2));
        if (!first)
            worstStep = std::max(worstStep, std::abs(error - lastError));
        lastError = error;
        first = false;
        EXPECT_FALSE(clock.At(t)->measured);
    }
    EXPECT_LT(worst, 0.0001 + card.jitter / 3) << "off the card by more than the jitter allows";
    EXPECT_LT(worstStep, 0.0003) << "a jerk between two callbacks";
}

INSTANTIATE_TEST_SUITE_P(Cards, OutputClockCards,
                         ::testing::Values(Card{0, 0}, Card{1000, 0}, Card{300, 0.002},
                                           Card{-300, 0.002}, Card{1000, 0.004}, Card{0, 0.008}));

// A card that ran dry played a gap: the callback after it is an underrun, and the estimate moves
// to the sound at once instead of keeping the gap as an error.
TEST(OutputClock, AnUnderrunsGapMovesTheEstimateAtOnce) {
    ScriptedCard script(0, 0.001);
    OutputClock clock(kRate);
    for (int callback = 0; callback < 300; ++callback)
        script.Next(clock);
    // A callback some two buffers late has let the card run dry.
    script.RunDry(0.020);
    script.Next(clock);
    EXPECT_TRUE(script.underrun());
    for (int callback = 0; callback < 300; ++callback)
        script.Next(clock);
    script.RunDry(0.120);
    script.Next(clock);
    EXPECT_TRUE(script.underrun());
    for (int callback = 0; callback < 3; ++callback) {
        script.Next(clock);
        EXPECT_FALSE(script.underrun());
    }
    const double t = script.now() + 0.002;
    EXPECT_NEAR(HeardAt(clock, t), script.Heard(t), 0.002 * kRate);
}

// The platform's word is taken while it is fresh and sensible; nonsense is set aside with one log
// line for each kind, the estimate stands in, and the next sensible word is taken again.
TEST(OutputClock, TakesThePlatformsWordUnlessItIsNonsense) {
    LogCapture log;
    OutputClock clock(kRate);
    EXPECT_FALSE(clock.At(1.0)) << "nothing before the first callback";
    clock.Callback(4096, 2048, 1.0);  // the estimate: frame 2048 at 1 s
    clock.Measured(1000, 1.0, 0.1);
    ASSERT_TRUE(clock.At(1.0));
    EXPECT_TRUE(clock.At(1.0)->measured);
    EXPECT_EQ(clock.At(1.0)->frame, 1000);
    EXPECT_DOUBLE_EQ(clock.latency(), 0.1);

    struct Nonsense {
        double frame, latency;
        const char* line;
    };
    for (const Nonsense& bad :
         {Nonsense{1200, 2.5, "latency of 2.5"}, Nonsense{1200, -0.2, "latency of -0.2"},
          Nonsense{1200, std::nan(""), "latency of nan"},
          Nonsense{500, 0.1, "went back from frame 1000 to 500"}}) {
        log.Clear();
        for (int again = 0; again < 3; ++again)
            clock.Measured(bad.frame, 1.01, bad.latency);
        EXPECT_EQ(clock.At(1.01)->frame, 1000) << bad.line << ": the old word stands";
        EXPECT_LE(log.CountContaining("Audio output: the system"), 1) << bad.line;
    }
    clock.Measured(1480, 1.01, 0.1);
    EXPECT_EQ(clock.At(1.01)->frame, 1480) << "a sensible word is taken again";

    // A word that has gone stale gives way to the estimate.
    const double later = 1.01 + OutputClock::kMeasurementLife + 0.01;
    ASSERT_TRUE(clock.At(later));
    EXPECT_FALSE(clock.At(later)->measured);
    EXPECT_NEAR(HeardAt(clock, later), 2048 + (later - 1.0) * kRate, 1.0);
}

TEST(OutputClock, EachKindOfNonsenseIsLoggedOnce) {
    LogCapture log;
    OutputClock clock(kRate);
    clock.Callback(1024, 512, 1.0);
    clock.Measured(100, 1.0, 0.05);
    for (int again = 0; again < 5; ++again) {
        clock.Measured(100, 1.0, 3.0);
        clock.Measured(10, 1.0, 0.05);
    }
    EXPECT_EQ(log.CountContaining("reports a latency of 3"), 1);
    EXPECT_EQ(log.CountContaining("went back from frame 100 to 10"), 1);
    // No callback for a second: logged once, and the estimate still answers.
    for (double t = 2.2; t < 4; t += 0.1)
        EXPECT_TRUE(clock.At(t));
    EXPECT_EQ(log.CountContaining("no callback for"), 1);
}

// Restarting forgets the old device's line: the first callback of the new one places it.
TEST(OutputClock, ARestartStartsAFreshLine) {
    OutputClock clock(kRate);
    clock.Callback(48000, 512, 1.0);
    clock.Restart();
    EXPECT_FALSE(clock.At(1.5));
    clock.Callback(96000, 1024, 2.0);
    EXPECT_NEAR(HeardAt(clock, 2.0), 96000 - 1024, 1.0);
}

}  // namespace
}  // namespace vt
