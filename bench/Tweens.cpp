#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/tween/TweenManager.h"

namespace {

// A scene busier with tweens than the game ever is: endless hovers, punches, colour fades and
// count-ups in equal shares, none of which ends while the benchmark runs.
struct TweenScene {
    static constexpr int kTweens = 1000;

    TweenScene() : engine(backend, {}) {
        engine.scenes().Register("Bench", [](vt::Scene&) {});
        engine.scenes().LoadScene("Bench");
        engine.RunFrame();
        vt::TweenManager& tweens = engine.Service<vt::TweenManager>();
        materials.resize(kTweens / 4);
        numbers.resize(kTweens / 4);
        for (int i = 0; i < kTweens / 4; ++i) {
            vt::Transform& hover = engine.CreateGameObject("Hover").transform();
            tweens.LocalMoveY(hover, 0.2f, 1)
                .SetEase(vt::Ease::Linear)
                .SetLoops(-1, vt::LoopType::Yoyo);
            vt::Transform& text = engine.CreateGameObject("Text").transform();
            tweens.PunchScale(text, {0.5f, 0.5f, 0.5f}, 0.3f, 10, 0)
                .SetEase(vt::Ease::OutSine)
                .SetLoops(-1);
            tweens.ColorTo(materials[i], vt::Color::Green(), vt::Material::kMainColor, 0.25f)
                .SetLoops(-1, vt::LoopType::Yoyo);
            float& number = numbers[i];
            tweens.Value(0, 1, 3, [&number](float v) { number = v; }).SetLoops(-1);
        }
    }

    vt::HeadlessBackend backend;
    vt::Engine engine;
    std::vector<vt::Material> materials;
    std::vector<float> numbers;
};

// One pass of the tween manager over 1,000 running tweens, as once per frame.
void BM_AdvanceTweens(benchmark::State& state) {
    TweenScene scene;
    vt::TweenManager& tweens = scene.engine.Service<vt::TweenManager>();
    for (auto _ : state)
        tweens.Advance(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = tweens.activeCount();
}
BENCHMARK(BM_AdvanceTweens)->Unit(benchmark::kMicrosecond);

// A whole engine frame with those tweens (and their 500 objects), for comparison.
void BM_EngineFrameWithTweens(benchmark::State& state) {
    TweenScene scene;
    for (auto _ : state)
        scene.engine.RunFrame();
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
