#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "gameplay/GameplayRig.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// Notes every 1/8 s keep about 64 obstacles on the road at once (each is out for 8 s).
constexpr float kNoteGap = 0.125f;

int LiveObstacles(const vt::ObstacleMgr& mgr) {
    int live = 0;
    for (vt::GameObject* object : mgr.pool())
        live += object->GetComponent<vt::Obstacle>()->IsHidden() ? 0 : 1;
    return live;
}

// One frame of a run at 60 frames per second with its two physics steps: the scheduler placing,
// about 60 obstacles moving, the rider steering from a moving finger, the boss attacking and the
// road scrolling.
void BM_GameplayFrame(benchmark::State& state) {
    vt::Log::SetQuiet(true);
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Bench", [](vt::Scene&) {});
    engine.scenes().LoadScene("Bench");
    const vt::test::GameplayRig rig = vt::test::MakeGameplay(engine, 10);
    engine.RunFrame();

    const int frames = static_cast<int>(state.max_iterations) + 600;
    std::vector<float> times;
    for (float t = 4.5f; t < 12 + frames / 60.0f; t += kNoteGap)
        times.push_back(t);
    rig.rider->Init();
    rig.boss->Init(&rig.rider->transform(), false);
    rig.mgr->mNotes = vt::test::Notes(times);
    rig.rider->Run();
    rig.mgr->Init(0);
    backend.TouchDown({500, 300});
    long frame = 0;
    const auto steer = [&] {
        ++frame;
        backend.TouchMove({500 + 200 * std::sin(frame * 0.05f), 300});
    };
    // Until the road is full.
    for (int i = 0; i < 600; ++i) {
        steer();
        engine.RunFrame();
    }
    for (auto _ : state) {
        steer();
        engine.RunFrame();
    }
    state.counters["live"] = LiveObstacles(*rig.mgr);
    state.counters["pool"] = static_cast<double>(rig.mgr->pool().size());
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
