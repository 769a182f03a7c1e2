#include <benchmark/benchmark.h>

#include <string>

#include "foundations/RemoteGameConfig.h"
#include "foundations/SongData.h"

namespace {

// Start-up reads the "GameConfig" text once; the default text is written once to register it.
void BM_ReadConfig(benchmark::State& state) {
    const std::string text = vt::RemoteGameConfig().ToJsonText();
    for (auto _ : state) {
        vt::RemoteGameConfig config = vt::RemoteGameConfig::FromJsonText(text);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadConfig);

void BM_WriteConfig(benchmark::State& state) {
    const vt::RemoteGameConfig config;
    for (auto _ : state) {
        std::string text = config.ToJsonText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteConfig);

// A catalogue of 50 songs, read twice at start-up (the list and its untouched copy).
void BM_ReadCatalogue(benchmark::State& state) {
    vt::SongData data;
    for (int i = 0; i < 50; ++i) {
        vt::SongInfo& song = data.List.emplace_back();
        song.Id = "song_" + std::to_string(i);
        song.Name = "Song number " + std::to_string(i);
        song.Path = "https://songs.example.com/audio/song_" + std::to_string(i);
        song.Locked = i > 2;
        song.Diamond = i % 3 == 0 ? 0 : 20;
    }
    const std::string text = data.ToJsonText();
    for (auto _ : state) {
        vt::SongData read = vt::SongData::FromJsonText(text);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadCatalogue);

}  // namespace

BENCHMARK_MAIN();
