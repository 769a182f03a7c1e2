// The content tool's rendering of a four-minute packaged song (The Entertainer, 254 s) on one
// core, whole and by its steps: synthesis, levelling, encoding.
#include <benchmark/benchmark.h>

#include "content/BinaryContentFile.h"
#include "support/TempDir.h"
#include "tools/MidiSynthesizer.h"
#include "tools/Mp3Encoder.h"
#include "tools/SongLeveler.h"
#include "tools/SongRenderer.h"
#include "tools/ToolFiles.h"

namespace {

using namespace vt;

constexpr int Rate = SongRenderer::SampleRate;

// The file is read once, on the first call, and every later call gets the same bytes; a failed
// read leaves them empty. When that first call comes from inside a timed loop, its first pass
// includes the read.
const std::vector<std::uint8_t>& Midi() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::string error;
        auto read =
            ToolFiles::Read(test::SourceDir() / "content" / "midi" / "the-entertainer.mid", error);
        return read ? *read : std::vector<std::uint8_t>{};
    }();
    return bytes;
}

std::vector<float> Synthesized() {
    BinaryContentFile song;
    song.loadStream(Midi());
    MidiSynthesizer synthesizer(Rate, SongRenderer::SynthGain);
    std::string error;
    synthesizer.LoadSoundFont(SongRenderer::Options().soundFont, error);
    // The track count comes from the parsed song, so loadStream has to run first.
    auto samples = synthesizer.Play(song, song.Tracks().size(), error);
    return samples ? *samples : std::vector<float>{};
}

void BM_RenderWholeSong(benchmark::State& state) {
    // Made outside the loop, so creating the folder is not timed and each pass renders to the same
    // path.
    test::TempDir dir;
    for (auto _ : state) {
        std::string error;
        const auto rendering =
            SongRenderer::Render(Midi(), dir.path() / "song.mp3", SongRenderer::Options(), error);
        if (!rendering) {
            return state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_RenderWholeSong)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Synthesize(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass times the MIDI parsing and the sound font loading along with the playing.
        benchmark::DoNotOptimize(Synthesized());
    }
}
BENCHMARK(BM_Synthesize)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Level(benchmark::State& state) {
    const std::vector<float> song = Synthesized();
    for (auto _ : state) {
        // Level gets a vector it may change, so each pass starts from a fresh copy of the
        // unlevelled song; the copy is part of the measured time.
        std::vector<float> samples = song;
        std::string error;
        benchmark::DoNotOptimize(SongLeveler::Level(samples, 2, Rate, error));
    }
}
BENCHMARK(BM_Level)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Encode(benchmark::State& state) {
    // Synthesized before the loop, so only encoding is timed, here on samples that have not been
    // levelled.
    const std::vector<float> song = Synthesized();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(Mp3Encoder::Encode(song, Rate, error));
    }
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
