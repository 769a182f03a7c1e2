#include "platform/audio/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioFixture.h"

namespace vt {
namespace {

using test::AudioFixture;
using Pcm = std::vector<int16_t>;  // interleaved stereo

constexpr int kRate = 44100;
constexpr int kChannels = Limiter::kChannels;
// A song mastered to -1 dBTP peaks near 0.89 of full scale; the MP3 decoder can overshoot that
// by half a decibel.
constexpr double kSongPeak = 0.95;
// How long after the last sample over the ceiling the gain must be back at unity: the release
// time, plus the sub-block the sample was in and the one the release steps by.
constexpr int kReleaseFrames =
    static_cast<int>(Limiter::kReleaseSeconds * kRate) + 2 * Limiter::kSubBlockFrames;

int FrameCount(const Pcm& pcm) {
    return static_cast<int>(pcm.size() / kChannels);
}

Pcm Sine(double hz, int frames, double amplitude) {
    Pcm pcm(static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        const double s = amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / kRate);
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(std::lround(s));
    }
    return pcm;
}

Pcm Square(double hz, int frames) {
    Pcm pcm(static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        const bool high = std::fmod(hz * i / kRate, 1.0) < 0.5;
        pcm[2 * i] = pcm[2 * i + 1] = high ? 32767 : -32767;
    }
    return pcm;
}

// Silence, then value on both channels from frame at on.
Pcm Step(int frames, int at, int16_t value) {
    Pcm pcm(static_cast<size_t>(frames) * kChannels, 0);
    std::fill(pcm.begin() + static_cast<ptrdiff_t>(at) * kChannels, pcm.end(), value);
    return pcm;
}

// Something with the shape of a song: a bass line and a chord on the beat, a noisy hi-hat on the
// eighths, the sides mixed a little differently; its loudest sample, on either side, is peak
// times full scale.
Pcm SongLike(int frames, double peak = kSongPeak) {
    std::vector<double> mix(static_cast<size_t>(frames) * kChannels);
    uint32_t noise = 12345;
    const int beat = kRate / 2;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double onBeat = static_cast<double>(i % beat) / kRate;
        const double onEighth = static_cast<double>(i % (beat / 2)) / kRate;
        const double bass = std::exp(-4 * onBeat) * std::sin(2 * std::numbers::pi * 55 * t);
        double chord = 0;
        for (double hz : {220.0, 277.2, 329.6})
            chord += std::sin(2 * std::numbers::pi * hz * t) / 3;
        chord *= 0.6 + 0.4 * std::exp(-8 * onBeat);
        noise = noise * 1664525u + 1013904223u;
        const double hat =
            std::exp(-60 * onEighth) * (static_cast<double>(noise >> 8) / (1 << 23) - 1);
        mix[2 * i] = 0.6 * bass + 0.5 * chord + 0.3 * hat;
        mix[2 * i + 1] = 0.6 * bass + 0.4 * chord + 0.4 * hat;
    }
    double loudest = 0;
    for (double s : mix)
        loudest = std::max(loudest, std::abs(s));
    Pcm pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(mix[i] / loudest * peak * 32767));
    return pcm;
}

// Full-scale noise from frame from to frame to, and silence around it: an effect that stops dead
// while still loud.
Pcm NoiseBurst(int frames, int from, int to) {
    Pcm pcm(static_cast<size_t>(frames) * kChannels, 0);
    uint32_t noise = 777;
    for (int i = from * kChannels; i < to * kChannels; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double s = static_cast<double>(noise >> 8) / (1 << 23) - 1;
        pcm[i] = static_cast<int16_t>(std::lround(32767 * s));
    }
    return pcm;
}

// What the mixer's accumulator holds when these clips play together at volume 1.
std::vector<float> Sum(const std::vector<Pcm>& clips) {
    std::vector<float> sum(clips.front().size(), 0.0f);
    for (const Pcm& clip : clips) {
        for (size_t i = 0; i < clip.size(); ++i)
            sum[i] += static_cast<float>(clip[i]);
    }
    return sum;
}

// Processes in blocks of blockFrames; after is called with each block's end frame.
template <typename After>
void InBlocks(Limiter& limiter, std::vector<float>& samples, int blockFrames, After after) {
    const int frames = static_cast<int>(samples.size() / kChannels);
    for (int done = 0; done < frames; done += blockFrames) {
        const int count = std::min(blockFrames, frames - done);
        limiter.Process(std::span(samples).subspan(static_cast<size_t>(done) * kChannels,
                                                   static_cast<size_t>(count) * kChannels));
        after(done + count);
    }
}

void InBlocks(Limiter& limiter, std::vector<float>& samples, int blockFrames) {
    InBlocks(limiter, samples, blockFrames, [](int) {});
}

// -1 when the two are the same sample for sample.
template <typename Sample>
int FirstDifference(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    if (a.size() != b.size())
        return static_cast<int>(std::min(a.size(), b.size()));
    const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first;
    return at == a.end() ? -1 : static_cast<int>(at - a.begin());
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

struct LoudCase {
    std::string name;
    int blockFrames;
    std::vector<Pcm> (*clips)();  // the sources playing at once, at volume 1
};

constexpr int kLoudFrames = kRate / 2;

const LoudCase kLoudCases[] = {
    {"TwoFullScaleSines", 1024,
     [] {
         return std::vector{Sine(440, kLoudFrames, 1.0), Sine(554.4, kLoudFrames, 1.0)};
     }},
    {"SquareAtThreeTimesFullScale", 735,
     [] {
         return std::vector{Square(110, kLoudFrames), Square(110, kLoudFrames),
                            Square(110, kLoudFrames)};
     }},
    // One sample over, on the left only, where the song is at its loudest there.
    {"SingleSampleSpike", 1024,
     [] {
         Pcm song = SongLike(kLoudFrames);
         int at = 0;
         for (int i = 0; i < kLoudFrames; ++i) {
             if (song[2 * i] > song[2 * at])
                 at = i;
         }
         Pcm spike(song.size(), 0);
         spike[2 * at] = 32767;
         return std::vector{song, spike};
     }},
    {"DcStep", 512,
     [] {
         return std::vector{Step(kLoudFrames, 3001, 30000), Step(kLoudFrames, 3001, 30000)};
     }},
    {"NoiseBurstOnASong", 1024,
     [] {
         return std::vector{SongLike(kLoudFrames), NoiseBurst(kLoudFrames, 5000, 15000)};
     }},
};

std::string LoudName(const ::testing::TestParamInfo<LoudCase>& info) {
    return info.param.name;
}

class LoudInputTest : public ::testing::TestWithParam<LoudCase> {};

// No sample passes the ceiling, yet the limiter only takes off what it must: the loudest sample
// still reaches it. Both sides are turned down together, so a sound stays where it was.
TEST_P(LoudInputTest, StaysUnderTheCeilingWithTheSidesLinked) {
    const LoudCase& c = GetParam();
    const std::vector<float> in = Sum(c.clips());
    ASSERT_GT(Peak(in), 32767.0f);
    std::vector<float> out = in;
    Limiter limiter(kRate);
    InBlocks(limiter, out, c.blockFrames);

    EXPECT_LE(Peak(out), Limiter::kCeiling);
    EXPECT_GT(Peak(out), 0.99f * Limiter::kCeiling);
    for (size_t i = 0; i < in.size(); i += kChannels) {
        if (std::abs(in[i]) > 100 && std::abs(in[i + 1]) > 100) {
            ASSERT_NEAR(out[i] / in[i], out[i + 1] / in[i + 1], 1e-5) << "frame " << i / 2;
        }
    }
}

// After the loud part a song plays on: from then the gain only rises, and it is back at unity
// within the release time of the last sample that was over the ceiling. Each of these inputs
// leaves the gain 2 dB down or more, deep enough that it is still recovering halfway through:
// it comes back gradually rather than jumping.
TEST_P(LoudInputTest, GainComesBackWithinTheReleaseTime) {
    const LoudCase& c = GetParam();
    std::vector<float> samples = Sum(c.clips());
    int lastLoud = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > Limiter::kCeiling)
            lastLoud = static_cast<int>(i / kChannels);
    }
    const Pcm song = SongLike(2 * kReleaseFrames);
    samples.insert(samples.end(), song.begin(), song.end());

    Limiter limiter(kRate);
    float previous = 0;
    float halfway = 0;
    bool recovered = false;
    InBlocks(limiter, samples, c.blockFrames, [&](int end) {
        if (end <= lastLoud + 1)
            return;
        EXPECT_GE(limiter.gain(), previous) << "at frame " << end;
        previous = limiter.gain();
        if (end <= lastLoud + 1 + static_cast<int>(Limiter::kReleaseSeconds * kRate / 2))
            halfway = limiter.gain();
        if (!recovered && end >= lastLoud + 1 + kReleaseFrames) {
            EXPECT_EQ(limiter.gain(), 1.0f) << "at frame " << end;
            recovered = true;
        }
    });
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_TRUE(recovered);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LoudInputTest, ::testing::ValuesIn(kLoudCases), LoudName);

class SteadyToneTest : public ::testing::TestWithParam<double> {};

// A loud note that goes on is turned down by one steady gain, however low it is: a gain that
// rose between its peaks would ripple with the waveform, which is heard as distortion.
TEST_P(SteadyToneTest, IsTurnedDownByASteadyGain) {
    const double hz = GetParam();
    const std::vector<float> in = Sum({Sine(hz, kRate, 1.0), Sine(hz, kRate, 1.0)});
    std::vector<float> out = in;
    Limiter limiter(kRate);
    InBlocks(limiter, out, 1024);
    // Past the first note's onset, every loud sample is turned down by the same factor.
    std::vector<float> gains;
    for (size_t i = in.size() / 10; i < in.size(); ++i) {
        if (std::abs(in[i]) > 1000)
            gains.push_back(out[i] / in[i]);
    }
    const auto [least, most] = std::minmax_element(gains.begin(), gains.end());
    EXPECT_LT(*most / *least, 1.0001f);
}

INSTANTIATE_TEST_SUITE_P(Notes, SteadyToneTest, ::testing::Values(45.0, 110.0, 440.0, 3000.0));

struct SongCase {
    int burstFrames;  // two full-scale sines before the song, 0 for none
    int blockFrames;
};

class SongAloneTest : public ::testing::TestWithParam<SongCase> {};

// A song on its own is never touched, also once the limiter has recovered from a burst.
TEST_P(SongAloneTest, PassesBitForBit) {
    const SongCase c = GetParam();
    Limiter limiter(kRate);
    if (c.burstFrames > 0) {
        std::vector<float> burst =
            Sum({Sine(440, c.burstFrames, 1.0), Sine(554.4, c.burstFrames, 1.0)});
        InBlocks(limiter, burst, c.blockFrames);
        ASSERT_LT(limiter.gain(), 1.0f);
        std::vector<float> release = Sum({SongLike(kReleaseFrames)});
        InBlocks(limiter, release, c.blockFrames);
    }
    const std::vector<float> in = Sum({SongLike(3 * kRate)});
    std::vector<float> out = in;
    InBlocks(limiter, out, c.blockFrames);
    EXPECT_EQ(FirstDifference(out, in), -1);
    EXPECT_EQ(limiter.gain(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Songs, SongAloneTest,
                         ::testing::Values(SongCase{0, 1024}, SongCase{0, 735},
                                           SongCase{2048, 1024}, SongCase{kRate / 2, 735}));

class LoudMixTest : public AudioFixture, public ::testing::WithParamInterface<LoudCase> {};

// What the device gets never reaches full scale, whatever plays at once.
TEST_P(LoudMixTest, NeverReachesFullScale) {
    const LoudCase& c = GetParam();
    const std::vector<Pcm> clips = c.clips();
    for (size_t i = 0; i < clips.size(); ++i) {
        AudioSource& player =
            i == 0 ? source : Create("Effect" + std::to_string(i)).AddComponent<AudioSource>();
        player.SetClip(AudioClip::Create("loud", clips[i], kChannels, kRate));
        player.Play();
    }
    std::vector<int16_t> block(static_cast<size_t>(c.blockFrames) * kChannels);
    int loudest = 0;
    for (int done = 0; done < FrameCount(clips[0]); done += c.blockFrames) {
        mixer().Render(block);
        for (int16_t s : block)
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    EXPECT_LE(loudest, static_cast<int>(Limiter::kCeiling));
    EXPECT_LT(loudest, 32767);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LoudMixTest, ::testing::ValuesIn(kLoudCases), LoudName);

// A song playing alone comes out exactly as it was decoded.
TEST_F(AudioFixture, ASongAloneRendersSampleForSample) {
    const Pcm song = SongLike(2 * kRate);
    source.SetClip(AudioClip::Create("song", song, kChannels, kRate));
    source.Play();
    Pcm out(song.size());
    for (size_t done = 0; done < out.size(); done += 1024 * kChannels) {
        const size_t count = std::min<size_t>(1024 * kChannels, out.size() - done);
        mixer().Render(std::span(out).subspan(done, count));
    }
    EXPECT_EQ(FirstDifference(out, song), -1);
}

}  // namespace
}  // namespace vt
