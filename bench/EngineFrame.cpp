#include <benchmark/benchmark.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"

namespace {

// A component that does a little work every frame and every physics step, as the game's do.
class Mover : public vt::Component {
protected:
    void Update() override {
        vt::Transform& t = transform();
        t.SetLocalPosition(t.localPosition() + vt::Vector3(0, 0, -time().deltaTime()));
    }
    void FixedUpdate() override { mSteps += 1; }

private:
    int mSteps = 0;
};

// One engine frame (two physics steps at 60 Hz) with 1,000 updating components and 200 box
// colliders spread along a road, a few of them overlapping.
void BM_EngineFrame(benchmark::State& state) {
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Bench", [](vt::Scene&) {});
    engine.scenes().LoadScene("Bench");
    for (int i = 0; i < 1000; ++i) {
        vt::GameObject& object = engine.CreateGameObject("Mover");
        object.AddComponent<Mover>();
        if (i < 200) {
            object.AddComponent<vt::BoxCollider>();
            object.transform().SetPosition({static_cast<float>(i % 5) * 0.35f, 0, i * 0.7f});
        }
    }
    engine.RunFrame();
    for (auto _ : state)
        engine.RunFrame();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
