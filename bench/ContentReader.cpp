// The song content reader: the whole call the loader makes (envelope, MIDI file, tempo map,
// chart) on the packaged songs, its parts on their own, and the tempo map's cost as tempo
// changes and tracks grow.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/BinaryContentFile.h"
#include "content/ContentEnvelope.h"
#include "content/NoteGeneration.h"
#include "support/TempDir.h"

namespace {

// The checkout: $VROMTUNE_SOURCE_DIR, or the folder above the program that holds assets/.
std::filesystem::path SourceDir() {
    // The variable wins outright, without a check that the folder holds the songs.
    if (const char* dir = std::getenv("VROMTUNE_SOURCE_DIR")) {
        return dir;
    }
    // Climbs from the program's own folder until content/songs.json is found. A program in
    // /w/build/bench tries that folder, then /w/build, then /w; the root has no relative part and
    // ends the search.
    for (auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
         dir.has_relative_path(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "content" / "songs.json")) {
            return dir;
        }
    }
    return std::filesystem::current_path();
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Throwing names the missing file at once, instead of handing an empty vector to the reader
    // under test.
    if (!in) {
        throw std::runtime_error("cannot read " + path.string() +
                                 " (build the songs target first)");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys of the build's own settings, which the songs target wrote with the public key of
// the key that signed the packaged songs.
void UseTheGamesKey() {
    // Runs once per process, since the keys are shared by all the benchmarks. If reading the
    // settings throws, the static stays unset and the next call tries again.
    static const bool set = [] {
        const std::string text = [] {
            const auto bytes = ReadFile(vt::test::AssetsDir() / "settings.json");
            return std::string(bytes.begin(), bytes.end());
        }();
        // With exceptions turned off, malformed text gives a discarded value. That is not an
        // object, so both lookups below return empty strings.
        const auto settings = nlohmann::json::parse(text, nullptr, false);
        const auto hex = [&settings](const char* name) {
            return settings.is_object() && settings.contains(name) && settings[name].is_string()
                       ? settings[name].get<std::string>()
                       : std::string();
        };
        return vt::ContentEnvelope::SetKeyHex(hex("contentKey")) &&
               vt::ContentEnvelope::SetPublicKeyHex(hex("contentPublicKey"));
    }();
    if (!set) {
        throw std::runtime_error("no contentKey and contentPublicKey in the build's settings.json");
    }
}

const std::vector<std::uint8_t>& Packaged(const std::string& song) {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    // The lookup inserts an empty entry for a new song, which is what triggers the read.
    // References into a std::map survive later insertions, so callers may keep theirs while other
    // songs are added.
    auto& bytes = files[song];
    if (bytes.empty()) {
        bytes = ReadFile(vt::test::AssetsDir() / "Audios" / (song + ".bin"));
    }
    return bytes;
}

void GetNotes(benchmark::State& state, const std::string& song) {
    UseTheGamesKey();
    const std::vector<std::uint8_t>& file = Packaged(song);
    std::size_t notes = 0;
    for (auto _ : state) {
        // Both callbacks capture locals by reference, so they must have run before this function
        // returns. The count is overwritten on each call and ends as that of one read, not a sum.
        vt::NoteGeneration::GetNotes(
            file, vt::NoteTab::Easy, [&](vt::NoteList list, float) { notes = list->size(); },
            [&](const std::string& error) { state.SkipWithError(error.c_str()); });
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["file_kB"] = file.size() / 1000.0;
}
BENCHMARK_CAPTURE(GetNotes, mozart_k545_mvt1, std::string("mozart-k545-mvt1"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GetNotes, fur_elise, std::string("fur-elise"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GetNotes, the_entertainer, std::string("the-entertainer"))
    ->Unit(benchmark::kMicrosecond);

void OpenEnvelope(benchmark::State& state) {
    UseTheGamesKey();
    const std::vector<std::uint8_t>& file = Packaged("mozart-k545-mvt1");
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(vt::ContentEnvelope::Open(file, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(OpenEnvelope)->Unit(benchmark::kMicrosecond);

// The source song as it comes (30 kB, 2,714 notes, 1,680 tempo changes), read and timed.
void ReadSourceMidi(benchmark::State& state) {
    const auto midi = ReadFile(SourceDir() / "content" / "midi" / "mozart-k545-mvt1.mid");
    std::size_t events = 0;
    for (auto _ : state) {
        // A new object each time, so that no read benefits from what an earlier one left behind.
        vt::BinaryContentFile file;
        if (!file.loadStream(midi)) {
            state.SkipWithError(file.LoadError().c_str());
            break;
        }
        // Reset on every pass so that the counter reports the events of a single read.
        events = 0;
        for (const auto& track : file.Tracks()) {
            events += track.midiEvents.size();
        }
        benchmark::DoNotOptimize(file);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(ReadSourceMidi)->Unit(benchmark::kMicrosecond);

// Writes a MIDI variable-length number: seven bits a byte, highest group first, the top bit set on
// all but the last. The groups come out lowest first and are then written backwards, so 480 is
// stored as 0x60, 0x03 and written as 0x83 0x60. Zero still gives one byte. The four-byte buffer
// limits values to below 2^28.
void PutVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int count = 0;
    do {
        bytes[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count-- > 0) {
        out.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
    }
}

// The length precedes the data, so the body must be complete before it is passed in. It is written
// as four bytes, highest first: 300 becomes 00 00 01 2C.
void PutTrack(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(body.size() >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
}

// A song of `tracks` tracks of `notes` notes each over the same span of ticks, and `tempos`
// tempo changes spread over that span on the first track.
std::vector<std::uint8_t> SyntheticSong(int tracks, int notes, int tempos) {
    // About 4.2 million ticks, so even a step of the whole span fits the four bytes PutVlq can
    // hold.
    constexpr std::uint32_t Span = 1u << 22;
    // A format 1 header with 0x01E0 = 480 ticks to the quarter note. The track count is one higher
    // than asked for because the tempo changes have a track to themselves.
    std::vector<std::uint8_t> song{'M',
                                   'T',
                                   'h',
                                   'd',
                                   0,
                                   0,
                                   0,
                                   6,
                                   0,
                                   1,
                                   static_cast<std::uint8_t>((tracks + 1) >> 8),
                                   static_cast<std::uint8_t>(tracks + 1),
                                   0x01,
                                   0xE0};
    std::vector<std::uint8_t> conductor;
    for (int i = 0; i < tempos; ++i) {
        // Whole-number division keeps the last change inside the span: 1,000 changes are 4,194
        // ticks apart and the last falls at 4,189,806.
        PutVlq(conductor, i == 0 ? 0 : Span / tempos);
        // Microseconds per quarter note, cycling through seven values from 400,000 to 520,000, so
        // that neighbouring changes differ.
        const std::uint32_t tempo = 400000 + (i % 7) * 20000;
        conductor.insert(conductor.end(),
                         {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                          static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
    }
    conductor.insert(conductor.end(), {0x00, 0xFF, 0x2F, 0x00});
    PutTrack(song, conductor);
    for (int t = 0; t < tracks; ++t) {
        // Only this first event carries a status byte. The ones below rely on running status and
        // give just delta, key and velocity, so nothing with another status may be put between
        // them. The mask wraps the channel, since 64 tracks share 16 channels.
        std::vector<std::uint8_t> body{0x00, static_cast<std::uint8_t>(0x90 | (t & 15)), 60, 90};
        for (int n = 1; n < notes; ++n) {
            PutVlq(body, Span / notes);
            body.insert(body.end(), {static_cast<std::uint8_t>(48 + n % 24), 90});
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        PutTrack(song, body);
    }
    return song;
}

// Time per event and tempo change stays flat as either grows: the tempo map is walked once per
// track with a binary search over the changes skipped, never tracks x tempo changes.
void TempoMapScaling(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    const int notes = static_cast<int>(state.range(1));
    const int tempos = static_cast<int>(state.range(2));
    const auto song = SyntheticSong(tracks, notes, tempos);
    for (auto _ : state) {
        vt::BinaryContentFile file;
        benchmark::DoNotOptimize(file.loadStream(song));
    }
    // Notes and tempo changes both count as items: 16 tracks of 500 notes with 1,000 changes make
    // 9,000 per iteration. The cast comes before the multiplication so that it is done in 64 bits.
    state.SetItemsProcessed(state.iterations() *
                            (static_cast<std::int64_t>(tracks) * notes + tempos));
}
// The arguments are tracks, notes and tempo changes. The first three rows vary only the tempo
// changes; the fourth has four times the tracks of the second, and the fifth eight times its
// notes.
BENCHMARK(TempoMapScaling)
    ->Args({16, 500, 1000})
    ->Args({16, 500, 16000})
    ->Args({16, 500, 64000})
    ->Args({64, 500, 16000})
    ->Args({16, 4000, 16000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
