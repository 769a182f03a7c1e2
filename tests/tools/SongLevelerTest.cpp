#include "tools/SongLeveler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/LookaheadLimiter.h"

namespace vt {
namespace {

constexpr int Rate = 44100;

// Stereo: a steady tone of the given level, and, where clicks is set, a short loud chord every
// two seconds from the first, such as a soft piano piece's loudest moments. The chord is a tone
// at a quarter of the rate, sampled half-way between its peaks: its true peak stands 3 dB over
// its samples.
std::vector<float> Song(double seconds, float level, float clicks = 0) {
    const auto frames = static_cast<std::size_t>(seconds * Rate);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        float value = level * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / Rate));
        if (clicks > 0 && (i + Rate) % (2 * Rate) < Rate / 200) {
            value +=
                clicks * static_cast<float>(std::sin(std::numbers::pi / 2 * static_cast<double>(i) +
                                                     std::numbers::pi / 4));
        }
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return samples;
}

TEST(SongLeveler, ASongWithRoomUnderItsPeaksGetsOneGain) {
    const std::vector<float> before = Song(10, 0.01f);
    std::vector<float> song = before;
    std::string error;
    const auto result = SongLeveler::Level(song, 2, Rate, error);
    ASSERT_TRUE(result) << error;
    EXPECT_FALSE(result->limited);
    EXPECT_NEAR(result->loudness.integratedLufs, SongLoudness::TargetLufs, 0.01);
    const float gain = static_cast<float>(std::pow(10.0, result->gainDb / 20));
    for (std::size_t i = 0; i < song.size(); i += 97) {
        ASSERT_FLOAT_EQ(song[i], before[i] * gain) << i;
    }
}

TEST(SongLeveler, PeaksFarOverTheLoudnessAreLimitedAndTheRestGetsOneGain) {
    const std::vector<float> before = Song(20, 0.05f, 0.9f);
    std::vector<float> song = before;
    std::string error;
    const auto result = SongLeveler::Level(song, 2, Rate, error);
    ASSERT_TRUE(result) << error;
    EXPECT_TRUE(result->limited);
    // Measured again from the samples, not taken from the leveller's word.
    const auto after = SongLoudness::Measure(song, 2, Rate, error);
    ASSERT_TRUE(after) << error;
    EXPECT_NEAR(after->integratedLufs, SongLoudness::TargetLufs, 0.5);
    EXPECT_LE(after->truePeakDb, SongLoudness::TruePeakCeilingDb);
    // A second and a half after a chord, the limiter has let go: one gain, as for any song.
    const float gain = static_cast<float>(std::pow(10.0, result->gainDb / 20));
    const std::size_t frame = 3 * Rate + Rate * 3 / 2;
    EXPECT_NEAR(song[2 * frame + 2], before[2 * frame + 2] * gain, 1e-4f);
}

TEST(SongLeveler, ASilentSongHasNoLoudness) {
    std::vector<float> song(Rate * 2, 0.0f);
    std::string error;
    EXPECT_FALSE(SongLeveler::Level(song, 2, Rate, error));
    EXPECT_EQ(error, "the song makes no sound");
}

// The limiter: nothing passes the ceiling, the gain eases down ahead of a peak instead of
// stepping, and what lies far from any peak keeps its level.
TEST(LookaheadLimiter, KeepsUnderTheCeilingAndEasesIntoPeaks) {
    const std::vector<float> before = Song(3, 0.2f, 2.0f);
    std::vector<float> song = before;
    constexpr float Ceiling = 0.5f;
    LookaheadLimiter::Apply(song, 2, Rate, 1.0f, Ceiling);
    float loudest = 0;
    float steepest = 0;
    float lastGain = 1;
    for (std::size_t i = 0; i < song.size(); i += 2) {
        loudest = std::max(loudest, std::abs(song[i]));
        if (std::abs(before[i]) > 0.05f) {
            const float gain = song[i] / before[i];
            steepest = std::max(steepest, std::abs(gain - lastGain));
            lastGain = gain;
        }
    }
    EXPECT_LE(loudest, Ceiling);
    EXPECT_LT(steepest, 0.1f);                      // a step would be 0.77
    const std::size_t quiet = 2 * Rate + Rate / 2;  // long after the chord at 1 s
    EXPECT_NEAR(song[2 * quiet + 1], before[2 * quiet + 1], 1e-5f);
}

}  // namespace
}  // namespace vt
