// The output limiter on one device block of 1,024 stereo frames at the mixer's 16-bit scale.
// The limiter works in place, so each loud case copies its block in first; BM_LimitCopyOnly is
// that copy alone, to be taken off their figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/Limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 1024;
constexpr int kSamples = kFrames * vt::Limiter::kChannels;

float Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / (1 << 23) - 1;
}

// A song at its loudest (0.9 of full scale, -1 dBTP): chords and a bass line, under the ceiling.
std::vector<float> Song(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * vt::Limiter::kChannels);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double s = 0.5 * std::sin(2 * std::numbers::pi * 55 * t) +
                         0.25 * std::sin(2 * std::numbers::pi * 220 * t) +
                         0.15 * std::sin(2 * std::numbers::pi * 330 * t);
        out[2 * i] = static_cast<float>(s * 32768);
        out[2 * i + 1] = static_cast<float>(s * 0.9 * 32768);
    }
    return out;
}

// Noise at three times full scale: every sub-block asks for its own gain.
std::vector<float> Overload(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * vt::Limiter::kChannels);
    uint32_t state = 1;
    for (float& s : out)
        s = 3 * 32768 * Noise(state);
    return out;
}

// Four seconds of a song with effects on top: a full-scale hit of noise each second dying away
// over 150 ms and a chime at half scale between them, so that some blocks are quiet, some
// limited and some recovering.
std::vector<float> Game(int frames) {
    std::vector<float> out = Song(frames);
    uint32_t state = 7;
    for (int i = 0; i < frames; ++i) {
        const double sinceHit = static_cast<double>(i % kRate) / kRate;
        const double sinceChime = static_cast<double>((i + kRate / 2) % kRate) / kRate;
        const double hit = std::exp(-20 * sinceHit);
        const double chime =
            0.5 * std::exp(-10 * sinceChime) * std::sin(2 * std::numbers::pi * 1760 * sinceChime);
        for (int c = 0; c < vt::Limiter::kChannels; ++c) {
            out[2 * i + c] += static_cast<float>((hit * Noise(state) + chime) * 32768);
        }
    }
    return out;
}

void BM_LimitQuiet1024(benchmark::State& state) {
    vt::Limiter limiter(kRate);
    std::vector<float> block = Song(kFrames);
    for (auto _ : state) {
        limiter.Process(block);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LimitQuiet1024)->Unit(benchmark::kMicrosecond);

void BM_LimitCopyOnly(benchmark::State& state) {
    const std::vector<float> source = Overload(kFrames);
    std::vector<float> block(kSamples);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), block.begin());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LimitCopyOnly)->Unit(benchmark::kMicrosecond);

void BM_LimitEverySubBlock1024(benchmark::State& state) {
    vt::Limiter limiter(kRate);
    const std::vector<float> source = Overload(kFrames);
    std::vector<float> block(kSamples);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), block.begin());
        limiter.Process(block);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LimitEverySubBlock1024)->Unit(benchmark::kMicrosecond);

// Block after block through the four seconds, round and round.
void BM_LimitGameMix1024(benchmark::State& state) {
    vt::Limiter limiter(kRate);
    const int blocks = 4 * kRate / kFrames;
    const std::vector<float> source = Game(blocks * kFrames);
    std::vector<float> block(kSamples);
    int next = 0;
    for (auto _ : state) {
        const auto from = source.begin() + static_cast<ptrdiff_t>(next) * kSamples;
        std::copy(from, from + kSamples, block.begin());
        limiter.Process(block);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        next = (next + 1) % blocks;
    }
}
BENCHMARK(BM_LimitGameMix1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
