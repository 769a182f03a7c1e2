#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "gameplay/GameplayRig.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

constexpr double kSongSeconds = 240;

// Notes at a lively pace: gaps cycling from a sixteenth to a dotted quarter at 120 beats per
// minute, so some notes are far enough apart for large vehicles.
std::vector<float> SongNotes() {
    const float gaps[] = {0.5f, 0.25f, 0.125f, 0.75f, 0.5f, 1.0f, 0.25f, 0.25f};
    std::vector<float> times;
    float t = 2;
    for (int i = 0; t < kSongSeconds - 1; ++i) {
        times.push_back(t);
        t += gaps[i % 8];
    }
    return times;
}

// One run of the song on a headless engine of its own.
class SongRun {
public:
    explicit SongRun(const std::vector<float>& times) : mEngine(mBackend, {}) {
        mEngine.scenes().Register("Bench", [](vt::Scene&) {});
        mEngine.scenes().LoadScene("Bench");
        mRig = vt::test::MakeGameplay(mEngine, kSongSeconds);
        mEngine.RunFrame();
        mRig.rider->Init();
        mRig.boss->Init(&mRig.rider->transform(), false);
        mRig.mgr->mNotes = vt::test::Notes(times);
        mRig.rider->Run();
    }

    // Plays the song to its end and a little beyond; returns the last note reached.
    int Play() {
        mRig.mgr->Init(0);
        mBackend.TouchDown({500, 300});
        const long frames = std::lround((kSongSeconds + 5) * 60);
        for (long frame = 0; frame < frames; ++frame) {
            mBackend.TouchMove({500 + 200 * std::sin(frame * 0.05f), 300});
            mEngine.RunFrame();
        }
        return mRig.mgr->GetNoteIndex();
    }

private:
    vt::HeadlessBackend mBackend;
    vt::Engine mEngine;
    vt::test::GameplayRig mRig;
};

// A whole 4-minute song simulated headless at 60 frames per second: the song mixed, every note
// placed and played out, the rider steering, the boss attacking, the road scrolling.
void BM_GameplaySong(benchmark::State& state) {
    vt::Log::SetQuiet(true);
    const std::vector<float> times = SongNotes();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<SongRun>(times);
        state.ResumeTiming();
        const int reached = run->Play();
        state.PauseTiming();
        state.counters["notes"] = static_cast<double>(times.size());
        state.counters["reached"] = reached + 1;
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameplaySong)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
