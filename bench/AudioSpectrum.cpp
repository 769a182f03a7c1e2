// One 512-bin spectrum of a playing source, as the menu reads every frame, beside the bare
// 1,024-point kissfft transform it is built on.
#include <benchmark/benchmark.h>
#include <kiss_fftr.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"

namespace {

// Compares the cost of reading a spectrum from a looping tone with that of a bare real transform
// of the same size. Engine set-up and the transform's configuration both happen before the timed
// loops, which reuse their buffers so that no allocation of the benchmark's own is counted.
void BM_Spectrum512(benchmark::State& state) {
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Bench", [](vt::Scene&) {});
    engine.scenes().LoadScene("Bench");
    auto& source = engine.CreateGameObject("Preview").AddComponent<vt::AudioSource>();
    source.SetClip(vt::AudioClip::Create("tone", vt::test::SineTone(1000, 2, 44100, 2), 2, 44100));
    source.SetLoop(true);
    source.Play();
    engine.Run(10);
    std::vector<float> bins(512);
    for (auto _ : state) {
        source.GetSpectrumData(bins, 0, vt::FFTWindow::Blackman);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_Spectrum512)->Unit(benchmark::kMicrosecond);

void BM_KissFftReal1024(benchmark::State& state) {
    // The zero selects the forward transform. With no memory passed in, kissfft allocates the
    // configuration itself, hence the free at the end.
    kiss_fftr_cfg config = kiss_fftr_alloc(1024, 0, nullptr, nullptr);
    std::vector<float> in(1024, 0.25f);
    // A real transform of 1,024 points yields 1024 / 2 + 1 = 513 complex values, from zero
    // frequency to half the sampling rate inclusive.
    std::vector<kiss_fft_cpx> out(513);
    for (auto _ : state) {
        kiss_fftr(config, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    kiss_fftr_free(config);
}
BENCHMARK(BM_KissFftReal1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
