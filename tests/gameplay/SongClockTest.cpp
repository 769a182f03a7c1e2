#include "gameplay/SongClock.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "platform/audio/AudioOutput.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

constexpr int kRate = 44100;

// One reading of the clock's rule: where it stands against the sound, and what it does.
struct FollowCase {
    const char* name;
    double error;  // heard minus clock, seconds
    double rate;   // the clock's speed from then on
    bool jumps;    // the clock goes to the sound at once
    int resyncs;
};

class SongClockRule : public ::testing::TestWithParam<FollowCase> {};

TEST_P(SongClockRule, BendsSmallErrorsAndResyncsLargeOnes) {
    const FollowCase c = GetParam();
    SongClock clock;
    clock.Start(10, 100);
    clock.Follow(10 + c.error, 100);
    EXPECT_NEAR(clock.rate(), c.rate, 1e-12);
    EXPECT_DOUBLE_EQ(clock.At(100), c.jumps ? 10 + c.error : 10);
    EXPECT_EQ(clock.resyncs(), c.resyncs);
}

INSTANTIATE_TEST_SUITE_P(Errors, SongClockRule,
                         ::testing::Values(FollowCase{"Exact", 0, 1, false, 0},
                                           FollowCase{"WithinTheDeadBand", 0.0004, 1, false, 0},
                                           FollowCase{"TenMsBehind", 0.01, 1.03, false, 0},
                                           FollowCase{"TwoMsAhead", -0.002,
                                                      1 - 0.002 * SongClock::kGain, false, 0},
                                           FollowCase{"JustUnderAResync", 0.0499, 1.03, false, 0},
                                           FollowCase{"FarBehindJumps", 0.3, 1, true, 1},
                                           FollowCase{"FarAheadWaits", -0.3, 0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SongClockTest, AClockAheadWaitsUntilTheSoundHasCaughtUpThenFollows) {
    SongClock clock;
    clock.Start(0, 0);
    // The sound falls 0.2 s behind (an underrun, a longer output delay).
    clock.Follow(-0.2, 0);
    double heard = -0.2;
    double t = 0;
    int held = 0;
    while (clock.rate() == 0) {
        t += 1.0 / 60;
        heard += 1.0 / 60;
        clock.Follow(heard, t);
        ++held;
    }
    // Held through the whole gap, not let go at the resync threshold to creep back for seconds.
    EXPECT_EQ(held, 13);
    EXPECT_NEAR(clock.At(t), heard, 1.0 / 60);
    EXPECT_EQ(clock.resyncs(), 1);
}

// An output whose timestamps a test scripts: the frame heard at a time of the virtual clock is
// what the headless device has taken by then, played faster or slower, later (its delay), with
// gaps (underruns) and jitter.
class ScriptedOutput : public AudioOutput {
public:
    explicit ScriptedOutput(const HeadlessBackend& backend) : mBackend(backend) {}

    std::string name() const override { return "scripted"; }
    int frequency() const override { return kRate; }
    std::optional<AudioTimestamp> timestamp() const override {
        const double at = mBackend.Now();
        const double jitter = jitterSeconds > 0 ? mJitter(mRandom) * jitterSeconds : 0;
        const double heard = at * (1 + drift) - latency - gaps + jitter;
        return AudioTimestamp{static_cast<int64_t>(std::llround(heard * kRate)), at, true};
    }

    double drift = 0;
    double latency = 0.05;
    double gaps = 0;
    double jitterSeconds = 0;

private:
    const HeadlessBackend& mBackend;
    mutable std::mt19937 mRandom{7};
    mutable std::uniform_real_distribution<double> mJitter{-1, 1};
};

struct Reading {
    double time;
    double clock;
    double error;
    int resyncs;
};

// Reads the clock against the sound in each frame, after the scheduler has followed it (it is
// made after the scheduler, so it updates after it).
class ClockProbe : public Component {
public:
    const ObstacleMgr* scheduler = nullptr;
    std::vector<Reading> readings;

protected:
    void Update() override {
        const double now = time().time();
        const double clock = scheduler->songClock().At(now);
        const std::optional<double> heard = scheduler->HeardClockTime();
        readings.push_back(
            {now, clock, heard ? *heard - clock : 0, scheduler->songClock().resyncs()});
    }
};

// The scheduler on a scripted output: a song of notes every 0.4 s, and a record of how far the
// clock stands from the sound and how fast it runs in each frame.
class SongClockFollow : public EngineFixture {
protected:
    void SetUp() override {
        output = std::make_shared<ScriptedOutput>(backend);
        engine->SetService<AudioOutput>(output);
        rig = MakeGameplay(*engine, 90);
        probe = &Create("Probe").AddComponent<ClockProbe>();
        probe->scheduler = rig.mgr;
        Frames(1);
    }
    // The run starts on the output as the test has set it.
    void StartRun() {
        std::vector<float> times;
        for (float t = 5; t < 85; t += 0.4f)
            times.push_back(t);
        rig.rider->Init();
        rig.boss->Init(&rig.rider->transform(), false);
        rig.mgr->mNotes = Notes(times);
        rig.mgr->Init(0);
        probe->readings.clear();
    }

    void Run(double seconds) {
        const double until = engine->time().unscaledTime() + seconds;
        while (engine->time().unscaledTime() < until - 1e-9)
            Frame();
    }
    void Frame() { engine->RunFrame(); }
    // The largest error over the last seconds.
    double WorstErrorOver(double seconds) const {
        double worst = 0;
        const double from = probe->readings.back().time - seconds;
        for (const Reading& r : probe->readings) {
            if (r.time >= from)
                worst = std::max(worst, std::abs(r.error));
        }
        return worst;
    }
    // Between frames without a resync the clock runs at the engine's speed within the limit, or
    // stands still while it waits for the sound.
    void ExpectSpeedWithinTheLimit() const {
        for (size_t i = 1; i < probe->readings.size(); ++i) {
            const Reading& a = probe->readings[i - 1];
            const Reading& b = probe->readings[i];
            if (b.resyncs != a.resyncs || b.time <= a.time)
                continue;
            const double speed = (b.clock - a.clock) / (b.time - a.time);
            if (speed == 0)
                continue;
            EXPECT_GE(speed, 1 - SongClock::kMostRateChange - 1e-9) << "at " << b.time;
            EXPECT_LE(speed, 1 + SongClock::kMostRateChange + 1e-9) << "at " << b.time;
        }
    }

    std::shared_ptr<ScriptedOutput> output;
    GameplayRig rig;
    ClockProbe* probe = nullptr;
};

TEST_F(SongClockFollow, AnOutputThatTellsItsDelayIsFollowedFromTheStart) {
    output->latency = 0.18;
    StartRun();
    Run(10);
    EXPECT_LT(WorstErrorOver(10), 0.001);
    EXPECT_LT(WorstErrorOver(9), 0.001);
    EXPECT_EQ(probe->readings.back().resyncs, 0);
    ExpectSpeedWithinTheLimit();
}

TEST_F(SongClockFollow, ADeviceClockThatRunsFastIsFollowedWithoutDrift) {
    output->drift = 300e-6;
    StartRun();
    Run(40);
    EXPECT_LT(WorstErrorOver(30), 0.001);
    EXPECT_EQ(probe->readings.back().resyncs, 0);
    ExpectSpeedWithinTheLimit();
}

TEST_F(SongClockFollow, JitteryTimestampsNeverShakeTheSpeedPastTheLimit) {
    output->jitterSeconds = 0.003;
    StartRun();
    Run(20);
    EXPECT_LT(WorstErrorOver(15), 0.006);
    EXPECT_EQ(probe->readings.back().resyncs, 0);
    ExpectSpeedWithinTheLimit();
}

// Each disturbance is taken out: the clock never stays ahead of the sound or behind it.
struct Disturbance {
    const char* name;
    double latencyChange = 0;
    double gap = 0;           // an underrun: the sound stops this long and goes on
    double stallSeconds = 0;  // one frame this long
    int resyncs = 0;
};

class SongClockDisturbed : public SongClockFollow,
                           public ::testing::WithParamInterface<Disturbance> {
protected:
    void Apply(const Disturbance& d) {
        output->latency += d.latencyChange;
        output->gaps += d.gap;
        if (d.stallSeconds > 0) {
            backend.SetFrameSeconds(d.stallSeconds);
            Frame();
            backend.SetFrameSeconds(1.0 / 60);
        }
    }
};

TEST_P(SongClockDisturbed, IsTakenOutAndTheClockKeepsToTheSound) {
    const Disturbance& d = GetParam();
    StartRun();
    Run(8);
    ASSERT_LT(WorstErrorOver(2), 0.001);
    Apply(d);
    Run(4);
    EXPECT_LT(WorstErrorOver(1.5), 0.001);
    EXPECT_EQ(probe->readings.back().resyncs, d.resyncs);
    ExpectSpeedWithinTheLimit();
}

INSTANTIATE_TEST_SUITE_P(Disturbances, SongClockDisturbed,
                         ::testing::Values(Disturbance{"SmallDelayChange", 0.02},
                                           Disturbance{"LongerDelay", 0.25, 0, 0, 1},
                                           Disturbance{"ShorterDelay", -0.04},
                                           Disturbance{"Underrun", 0, 0.3, 0, 1},
                                           // The engine cuts a frame of 920 ms to a third of a
                                           // second; the sound went on.
                                           Disturbance{"StalledGame", 0, 0, 0.92, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongClockFollow, TheObstaclesAreShownWhereTheSoundIsAfterAStall) {
    StartRun();
    Run(8);
    backend.SetFrameSeconds(0.92);
    Frame();
    backend.SetFrameSeconds(1.0 / 60);
    // The next vehicle still to come, as the picture shows it: its distance from the rider is
    // its note's time from the sound, at the vehicles' speed.
    const std::optional<double> heard = rig.mgr->HeardClockTime();
    ASSERT_TRUE(heard);
    int shown = 0;
    for (GameObject* object : rig.mgr->pool()) {
        const Obstacle& obstacle = *object->GetComponent<Obstacle>();
        if (obstacle.state() != Obstacle::STATE::MOVE || obstacle.GetLane() > 0)
            continue;
        const double left = obstacle.GetNoteData().timeAppear - *heard;
        const double speed = Config::ObstacleMoveDistance / Config::ObstacleMoveTime;
        EXPECT_NEAR(object->transform().position().z, left * speed, speed * 0.001)
            << "note " << obstacle.GetNoteData().noteOrder;
        ++shown;
    }
    EXPECT_GT(shown, 3);
}

// Frames that are not a whole number of physics steps: the picture still shows each vehicle where
// the song is at the frame, not where the last step left it.
TEST_F(SongClockFollow, EachFrameShowsTheVehiclesWhereTheSongIs) {
    backend.SetFrameSeconds(1.0 / 50);
    StartRun();
    // 8.04 s: the last physics step 6.7 ms before the frame.
    Run(8.03);
    const double now = rig.mgr->songClock().At(engine->time().time());
    const double speed = Config::ObstacleMoveDistance / Config::ObstacleMoveTime;
    int shown = 0;
    for (GameObject* object : rig.mgr->pool()) {
        const Obstacle& obstacle = *object->GetComponent<Obstacle>();
        if (obstacle.state() != Obstacle::STATE::MOVE || obstacle.GetLane() > 0)
            continue;
        const double left = obstacle.GetNoteData().timeAppear - now;
        EXPECT_NEAR(object->transform().position().z, left * speed, speed * 1e-4);
        ++shown;
    }
    EXPECT_GT(shown, 3);
}

TEST_F(SongClockFollow, APauseKeepsTheClockWhereTheSoundStopped) {
    StartRun();
    Run(8);
    rig.audio->Pause();
    engine->time().SetTimeScale(0);
    const double before = probe->readings.back().clock;
    Run(2);
    EXPECT_EQ(probe->readings.back().clock, before);
    rig.audio->UnPause();
    engine->time().SetTimeScale(1);
    Run(2);
    EXPECT_LT(WorstErrorOver(1.5), 0.001);
    EXPECT_EQ(probe->readings.back().resyncs, 0);
    ExpectSpeedWithinTheLimit();
}

}  // namespace
}  // namespace vt::test
