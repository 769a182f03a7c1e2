// MP3 decoding as the game does it, beside libmpg123 decoding the same bytes on its own.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/audio/Mp3Stream.h"
#include "support/TempDir.h"

namespace {

// Measures how fast MP3 data decodes, by several routes over two inputs. A generated clip goes
// through bare libmpg123 and through vt::Mp3Decoder, so the two figures can be set side by side; a
// packaged song is decoded whole, in pieces and as a stream. Both inputs are built or read on
// first use and then shared by the benchmarks, and an empty input ends a benchmark with an error
// instead of a figure.
constexpr double kSeconds = 30;
constexpr int kRate = 44100;

// Half a minute of stereo music-like sound (chords over noise), so the encoder works for it.
const std::vector<uint8_t>& Song() {
    static const std::vector<uint8_t> bytes = [] {
        // Interleaved left and right: 30 s * 44100 * 2 gives 2,646,000 samples.
        std::vector<int16_t> pcm(static_cast<size_t>(kSeconds * kRate) * 2);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-0.05, 0.05);
        for (size_t i = 0; i < pcm.size() / 2; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The root climbs a semitone each second and falls back after five: at t = 7.3, 7 % 5
            // = 2, so 220 * 2^(2/12) is about 246.9 Hz. Dividing by 12.0 rather than 12 keeps the
            // fraction.
            const double root = 220.0 * std::pow(2.0, static_cast<int>(t) % 5 / 12.0);
            const double chord = std::sin(2 * std::numbers::pi * root * t) +
                                 std::sin(2 * std::numbers::pi * root * 1.25 * t) +
                                 std::sin(2 * std::numbers::pi * root * 1.5 * t);
            // The peak stays within 0.2 * 3 + 0.05 = 0.65 of full scale, about 21,299, so the cast
            // cannot overflow. Each channel draws its own noise, so the two differ.
            pcm[2 * i] = static_cast<int16_t>((0.2 * chord + noise(random)) * 32767);
            pcm[2 * i + 1] = static_cast<int16_t>((0.2 * chord + noise(random)) * 32767);
        }
        return vt::test::EncodeMp3(pcm, kRate, 2, {"-b", "192"});
    }();
    return bytes;
}

void Report(benchmark::State& state) {
    // Counts the compressed bytes going in, not the samples coming out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Song().size()));
    // kIsRate divides by the measured time: 100 iterations of 30 s in 2 s give 1500.
    state.counters["x_realtime"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Mpg123Alone(benchmark::State& state) {
    // This first use also builds the clip before the timed loop, which would otherwise pay for the
    // encoding.
    if (Song().empty())
        return state.SkipWithError("lame did not run");
    mpg123_init();
    std::vector<unsigned char> out(64 * 1024);
    for (auto _ : state) {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_open_feed(handle);
        size_t fed = 0;
        size_t total = 0;
        for (;;) {
            size_t done = 0;
            const int code = mpg123_read(handle, out.data(), out.size(), &done);
            // Added before the code is looked at, since a read can deliver its last samples
            // together with MPG123_NEED_MORE.
            total += done;
            if (code == MPG123_NEED_MORE) {
                // The first read finds nothing fed and lands here too, which starts the feeding.
                // Once all bytes are in, the same code means the end.
                if (fed == Song().size())
                    break;
                const size_t piece = std::min<size_t>(64 * 1024, Song().size() - fed);
                mpg123_feed(handle, Song().data() + fed, piece);
                fed += piece;
            } else if (code != MPG123_OK && code != MPG123_NEW_FORMAT) {
                break;
            }
        }
        benchmark::DoNotOptimize(total);
        mpg123_delete(handle);
    }
    Report(state);
}
BENCHMARK(BM_Mpg123Alone)->Unit(benchmark::kMillisecond);

void BM_Mp3Decoder(benchmark::State& state) {
    if (Song().empty())
        return state.SkipWithError("lame did not run");
    for (auto _ : state) {
        auto clip = vt::Mp3Decoder::Decode(Song(), "song.mp3");
        benchmark::DoNotOptimize(clip);
    }
    Report(state);
}
BENCHMARK(BM_Mp3Decoder)->Unit(benchmark::kMillisecond);

// The longest packaged song (five minutes), as the game decodes it: from start to end on one
// thread, and in pieces side by side. Both must give the same samples.
const std::vector<uint8_t>& LongestSong() {
    static const std::vector<uint8_t> bytes =
        vt::test::ReadBytes((vt::test::AssetsDir() / "Audios" / "the-easy-winners.mp3").string());
    return bytes;
}

void BM_PackagedSong(benchmark::State& state, bool inPieces) {
    if (LongestSong().empty())
        return state.SkipWithError("the packaged songs are not built");
    vt::Mp3Decoder::Limits limits;
    limits.inPieces = inPieces;
    vt::Mp3Decoder::Limits whole;
    whole.inPieces = false;
    // Decoded in one go as the reference; the comparison stays outside the timed loop.
    const auto reference = vt::Mp3Decoder::TryDecode(LongestSong(), "song.mp3", whole).clip;
    const auto decoded = vt::Mp3Decoder::TryDecode(LongestSong(), "song.mp3", limits).clip;
    if (!reference || !decoded || *reference->data()->whole() != *decoded->data()->whole())
        return state.SkipWithError("the pieces differ from the whole");
    for (auto _ : state) {
        auto clip = vt::Mp3Decoder::TryDecode(LongestSong(), "song.mp3", limits).clip;
        benchmark::DoNotOptimize(clip);
    }
    state.counters["song_s"] = decoded->lengthSeconds();
    state.counters["x_realtime"] =
        benchmark::Counter(decoded->lengthSeconds() * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// Real time, because work on other threads would not show in the main thread's processor time.
BENCHMARK_CAPTURE(BM_PackagedSong, whole, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PackagedSong, in_pieces, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same song streamed: opening it (the check that every block decodes, holding none), and
// every block decoded once, as playing the song through decodes them.
void BM_StreamedSong(benchmark::State& state, bool playThrough) {
    if (LongestSong().empty())
        return state.SkipWithError("the packaged songs are not built");
    for (auto _ : state) {
        // Open takes the bytes by move, so each iteration gives up a copy and the shared song
        // stays intact. The copy is part of the measured time.
        std::vector<uint8_t> bytes = LongestSong();
        auto stream = vt::Mp3Stream::Open(std::move(bytes), {});
        if (!stream)
            return state.SkipWithError("the song does not stream");
        if (playThrough) {
            for (int64_t frame = 0; frame < stream->frames();) {
                const vt::PcmBlock block = stream->AwaitBlock(frame);
                // Steps by what the block reports, so no block size is assumed: first 4096 with
                // 4096 frames leads to 8192.
                frame = block.first + block.frames;
            }
        }
        benchmark::DoNotOptimize(stream);
    }
}
BENCHMARK_CAPTURE(BM_StreamedSong, open, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamedSong, open_and_play_through, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
