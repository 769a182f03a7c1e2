// Mixing two playing sources into one device block of 1,024 frames.
#include <benchmark/benchmark.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"

namespace {

// Sets up an engine without a window, starts two looping sources in it and times the mixer filling
// the same block again and again. The first source is fixed at 44.1 kHz and the caller picks the
// rate of the second, so the two benchmarks differ only in that rate.
void MixTwo(benchmark::State& state, int secondRate) {
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Bench", [](vt::Scene&) {});
    engine.scenes().LoadScene("Bench");
    engine.RunFrame();
    const int rates[] = {44100, secondRate};
    for (int i = 0; i < 2; ++i) {
        auto& source = engine.CreateGameObject("Source").AddComponent<vt::AudioSource>();
        source.SetClip(vt::AudioClip::Create(
            "tone", vt::test::SineTone(440.0 * (i + 1), 10, rates[i], 2), 2, rates[i]));
        // A ten-second clip at 44.1 kHz lasts about 430 blocks of 1,024 frames, so without looping
        // the later iterations would have nothing left to mix.
        source.SetLoop(true);
        source.SetVolume(0.7f);
        source.Play();
    }
    vt::Mixer& mixer = engine.Service<vt::Mixer>();
    std::vector<int16_t> block(1024 * vt::Mixer::kChannels);
    for (auto _ : state) {
        mixer.Render(block);
        benchmark::DoNotOptimize(block.data());
    }
}

void BM_MixTwoSources1024(benchmark::State& state) {
    MixTwo(state, 44100);
}
BENCHMARK(BM_MixTwoSources1024)->Unit(benchmark::kMicrosecond);

// The second source's clip is at 48 kHz and is resampled to the device's 44.1 kHz.
void BM_MixTwoSources1024OneResampled(benchmark::State& state) {
    MixTwo(state, 48000);
}
BENCHMARK(BM_MixTwoSources1024OneResampled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
