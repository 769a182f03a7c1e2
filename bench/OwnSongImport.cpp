// A song of the player's own, four minutes long (The Entertainer's MIDI file, 254 s, put in the
// songs folder), from the file to ready to play on one core: the first time (chart, render,
// encode, seal) and every later time (the cache's check), and the reading of its sealed content
// beside that of the packaged song made from the same file.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentEnvelope.h"
#include "content/NoteGeneration.h"
#include "support/TempDir.h"
#include "tools/OwnSongImport.h"
#include "tools/ToolFiles.h"

namespace {

using namespace vt;

const std::filesystem::path& Source() {
    static const std::filesystem::path path =
        test::SourceDir() / "content" / "midi" / "the-entertainer.mid";
    return path;
}

OwnSongImport::Options Keys(const std::filesystem::path& cache) {
    OwnSongImport::Options options;
    if (sodium_init() < 0)
        return options;
    randombytes_buf(options.key.data(), options.key.size());
    ContentEnvelope::PublicKey publicKey{};
    crypto_sign_keypair(publicKey.data(), options.signer.data());
    options.cache = cache;
    return options;
}

void BM_OwnSongFirstTime(benchmark::State& state) {
    test::TempDir songs;
    std::filesystem::copy_file(Source(), songs.path() / "entertainer.mid");
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir cache;
        const OwnSongImport::Options options = Keys(cache.path());
        state.ResumeTiming();
        const auto result = OwnSongImport::Prepare(songs.path() / "entertainer.mid", options);
        if (!result.playable() || !result.rendered)
            state.SkipWithError(result.reason.c_str());
    }
}
BENCHMARK(BM_OwnSongFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OwnSongFromCache(benchmark::State& state) {
    test::TempDir songs;
    test::TempDir cache;
    std::filesystem::copy_file(Source(), songs.path() / "entertainer.mid");
    const OwnSongImport::Options options = Keys(cache.path());
    OwnSongImport::Prepare(songs.path() / "entertainer.mid", options);
    for (auto _ : state) {
        const auto result = OwnSongImport::Prepare(songs.path() / "entertainer.mid", options);
        if (!result.playable() || result.rendered)
            state.SkipWithError("not from the cache");
    }
}
BENCHMARK(BM_OwnSongFromCache)->Unit(benchmark::kMillisecond);

// The content the game reads on loading: the own song's, verified with the player's key, and
// the packaged song's, with the publisher's.
void BM_ReadOwnSongContent(benchmark::State& state) {
    test::TempDir songs;
    test::TempDir cache;
    std::filesystem::copy_file(Source(), songs.path() / "entertainer.mid");
    const OwnSongImport::Options options = Keys(cache.path());
    const auto result = OwnSongImport::Prepare(songs.path() / "entertainer.mid", options);
    std::string error;
    const auto sealed = ToolFiles::Read(result.base + ".bin", error);
    const ContentEnvelope::PublicKey signer = ContentEnvelope::PublicKeyOf(options.signer);
    ContentEnvelope::SetKey(options.key);
    for (auto _ : state) {
        NoteGeneration::GetNotesSignedBy(
            *sealed, NoteTab::Easy, signer,
            [](NoteList notes, float) { benchmark::DoNotOptimize(notes); },
            [&state](const std::string& why) { state.SkipWithError(why.c_str()); });
    }
}
BENCHMARK(BM_ReadOwnSongContent)->Unit(benchmark::kMillisecond);

void BM_ReadPackagedSongContent(benchmark::State& state) {
    std::ifstream file(test::AssetsDir() / "settings.json");
    const auto settings = nlohmann::json::parse(
        std::string(std::istreambuf_iterator<char>(file), {}), nullptr, false);
    if (!settings.is_object() ||
        !ContentEnvelope::SetKeyHex(settings.value("contentKey", std::string())) ||
        !ContentEnvelope::SetPublicKeyHex(settings.value("contentPublicKey", std::string()))) {
        state.SkipWithError("the packaged assets are not built");
        return;
    }
    std::string error;
    const auto sealed =
        ToolFiles::Read(test::AssetsDir() / "Audios" / "the-entertainer.bin", error);
    if (!sealed) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        NoteGeneration::GetNotes(
            *sealed, NoteTab::Easy, [](NoteList notes, float) { benchmark::DoNotOptimize(notes); },
            [&state](const std::string& why) { state.SkipWithError(why.c_str()); });
    }
}
BENCHMARK(BM_ReadPackagedSongContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
