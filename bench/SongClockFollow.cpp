#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "gameplay/GameplayRig.h"
#include "gameplay/SongClock.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// An output that tells where the sound is, as the sound server's does.
class TellingOutput : public vt::AudioOutput {
public:
    explicit TellingOutput(const vt::HeadlessBackend& backend) : mBackend(backend) {}
    std::string name() const override { return "telling"; }
    int frequency() const override { return 44100; }
    std::optional<vt::AudioTimestamp> timestamp() const override {
        const double now = mBackend.Now();
        return vt::AudioTimestamp{std::llround((now - 0.08) * 44100), now, true};
    }

private:
    const vt::HeadlessBackend& mBackend;
};

// The clock's own rule: one frame's reading of the heard song and the bend towards it.
void BM_SongClockFollow(benchmark::State& state) {
    vt::SongClock clock;
    clock.Start(0, 0);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        clock.Follow(t + 0.002 * std::sin(t), t);
        benchmark::DoNotOptimize(clock.At(t));
    }
}
BENCHMARK(BM_SongClockFollow);

// All the follower does in a frame of a run: where the output says the song is heard when the
// frame is shown (the output's timestamp, the mixer's count, the song's position) and the bend.
void BM_FollowerFrame(benchmark::State& state) {
    vt::Log::SetQuiet(true);
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Bench", [](vt::Scene&) {});
    engine.scenes().LoadScene("Bench");
    engine.SetService<vt::AudioOutput>(std::make_shared<TellingOutput>(backend));
    const vt::test::GameplayRig rig = vt::test::MakeGameplay(engine, 60);
    engine.RunFrame();
    rig.rider->Init();
    rig.boss->Init(&rig.rider->transform(), false);
    rig.mgr->mNotes = vt::test::Notes({5, 6, 7, 8});
    rig.mgr->Init(0);
    for (int i = 0; i < 120; ++i)
        engine.RunFrame();
    vt::SongClock clock;
    clock.Start(rig.mgr->currentTime(), engine.time().time());
    for (auto _ : state) {
        const std::optional<double> heard = rig.mgr->HeardClockTime();
        clock.Follow(heard.value_or(0), engine.time().time());
        benchmark::DoNotOptimize(clock.rate());
    }
}
BENCHMARK(BM_FollowerFrame);

}  // namespace

BENCHMARK_MAIN();
