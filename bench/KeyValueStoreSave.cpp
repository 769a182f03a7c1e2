#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

using vt::test::TempDir;

// What a change costs the frame that makes it, with a profile of range(0) bytes in the store:
// the save itself goes to the writer thread.
void BM_ChangeOnTheGamesThread(benchmark::State& state) {
    const TempDir folder;
    vt::KeyValueStore store(folder.File("prefs.json"));
    store.SetString("profiles", std::string(static_cast<size_t>(state.range(0)), 'p'));
    store.Flush();
    int n = 0;
    for (auto _ : state)
        store.SetInt("song_buy", ++n);
    store.Flush();  // outside the timed loop
}
BENCHMARK(BM_ChangeOnTheGamesThread)->Arg(4 * 1024)->Arg(256 * 1024);

// What one save costs the writer thread, from the change to the folder's flush.
void BM_SaveToTheDisk(benchmark::State& state) {
    const TempDir folder;
    vt::KeyValueStore store(folder.File("prefs.json"));
    store.SetString("profiles", std::string(static_cast<size_t>(state.range(0)), 'p'));
    int n = 0;
    for (auto _ : state) {
        store.SetInt("song_buy", ++n);
        store.Flush();
    }
}
BENCHMARK(BM_SaveToTheDisk)->Arg(4 * 1024)->Arg(256 * 1024)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
