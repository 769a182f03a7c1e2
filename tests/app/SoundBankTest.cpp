#include "app/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameplayContent.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/engine/ParticleSystem.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace vt::test {
namespace {

struct Sound {
    const char* name;
    std::shared_ptr<AudioClip> (*make)();
    double longest;  // seconds
};

const Sound kSounds[] = {
    {"coin", SoundBank::Coin, 0.5},         {"hit", SoundBank::Hit, 0.5},
    {"crash", SoundBank::Crash, 1.5},       {"star", SoundBank::Star, 1.2},
    {"counting", SoundBank::Counting, 0.5}, {"attack", SoundBank::Attack, 0.8},
};

double Peak(const AudioClip::Samples& samples) {
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / 32768.0;
}

// The loudness of a stretch of samples, 0..1 of full scale.
double Rms(const AudioClip::Samples& samples, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

class SoundBankTest : public ::testing::TestWithParam<Sound> {};

TEST_P(SoundBankTest, IsShortAudibleAndNeverClips) {
    const Sound& sound = GetParam();
    const std::shared_ptr<AudioClip> clip = sound.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), sound.name);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), SoundBank::kRate);
    EXPECT_GT(clip->lengthSeconds(), 0.05);
    EXPECT_LE(clip->lengthSeconds(), sound.longest);
    const AudioClip::Samples& samples = *clip->data()->whole();
    const double peak = Peak(samples);
    EXPECT_GT(peak, 0.1);
    EXPECT_GT(Rms(samples, 0, samples.size()), peak / 40);
    // It starts and ends at rest: no click when it starts or stops.
    EXPECT_LT(std::abs(samples.front()), 330);
    EXPECT_LT(std::abs(samples.back()), 330);
}

TEST_P(SoundBankTest, IsMadeOnceAndShared) {
    EXPECT_EQ(GetParam().make(), GetParam().make());
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundBankTest, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

// A packaged song's typical level: the middle one of the peaks of its 400 ms stretches (those
// that are not silent).
double TypicalPeak(const AudioClip& song) {
    const AudioClip::Samples& samples = *song.data()->whole();
    const size_t stretch = static_cast<size_t>(song.frequency() * 0.4) * song.channels();
    std::vector<double> peaks;
    for (size_t at = 0; at + stretch <= samples.size(); at += stretch) {
        const double peak =
            Peak(AudioClip::Samples(samples.begin() + at, samples.begin() + at + stretch));
        if (peak > 0.001)
            peaks.push_back(peak);
    }
    std::nth_element(peaks.begin(), peaks.begin() + peaks.size() / 2, peaks.end());
    return peaks.empty() ? 0 : peaks[peaks.size() / 2];
}

// Every effect sits under the music: at least 6 dB under the typical level of the quietest
// packaged song, all of them rendered to the game's one loudness.
TEST(SoundBankLevelTest, EverySoundPeaksSixDecibelsUnderTheMusic) {
    const std::filesystem::path audios = AssetsDir() / "Audios";
    double quietest = 1;
    std::string quietestSong;
    for (const auto& entry : std::filesystem::directory_iterator(audios)) {
        if (entry.path().extension() != ".mp3")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        const auto song = Mp3Decoder::Decode(bytes, entry.path().stem().string());
        ASSERT_NE(song, nullptr) << entry.path();
        if (const double typical = TypicalPeak(*song); typical < quietest) {
            quietest = typical;
            quietestSong = song->name();
        }
    }
    if (quietestSong.empty())
        GTEST_SKIP() << "the packaged songs are not built";
    for (const Sound& sound : kSounds) {
        EXPECT_LE(Peak(*sound.make()->data()->whole()), quietest / 2)
            << sound.name << " against " << quietestSong << " (typical peak " << quietest << ")";
    }
}

// The share of a sound's energy above a frequency (a one-pole high-pass filter's), 0..1.
double ShareAbove(const AudioClip::Samples& samples, double hz) {
    const double keep = 1 / (1 + 2 * 3.14159265358979 * hz / SoundBank::kRate);
    double high = 0, last = 0, all = 0, above = 0;
    for (int16_t sample : samples) {
        high = keep * (high + sample - last);
        last = sample;
        all += static_cast<double>(sample) * sample;
        above += high * high;
    }
    return all > 0 ? above / all : 0;
}

// A hit is heard over the music: most of it lies above the songs' bass, where a knock alone
// would go unheard under a piano's left hand.
TEST(SoundBankHitTest, IsHeardAboveTheMusicsBass) {
    EXPECT_GT(ShareAbove(*SoundBank::Hit()->data()->whole(), 300), 0.5);
}

// The counting loop: evenly spaced ticks with silence between them, and the same silence where
// the loop wraps, so it can repeat for as long as the count-up lasts.
TEST(SoundBankCountingTest, TicksEvenlyAcrossTheLoop) {
    const AudioClip::Samples& samples = *SoundBank::Counting()->data()->whole();
    const double peak = Peak(samples);
    constexpr size_t kWindow = SoundBank::kRate / 400;  // 2.5 ms
    int ticks = 0;
    bool sounding = false;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        const bool loud = Rms(samples, at, kWindow) > peak / 10;
        ticks += loud && !sounding ? 1 : 0;
        sounding = loud;
    }
    EXPECT_EQ(ticks, 8);
    EXPECT_LT(Rms(samples, samples.size() - kWindow * 4, kWindow * 4), peak / 100);
}

// The sounds are on the sources the gameplay plays: the coin on the rider, the hit on its model,
// the crash on its explosion, the attack on the boss's shot.
using SoundBankSourcesTest = EngineFixture;

TEST_F(SoundBankSourcesTest, GameplaySourcesPlayTheBanksSounds) {
    const Character& rider = GameplayContent::BuildRider(*engine);
    const Boss& boss = GameplayContent::BuildBoss(*engine);
    const auto clipOf = [](const GameObject* on) {
        const AudioSource* source = on->GetComponent<AudioSource>();
        return source ? source->clip() : nullptr;
    };
    EXPECT_EQ(clipOf(&rider.gameObject()), SoundBank::Coin());
    EXPECT_EQ(clipOf(rider.CharacterModel), SoundBank::Hit());
    EXPECT_EQ(clipOf(&rider.ParticleExplosion->gameObject()), SoundBank::Crash());
    EXPECT_EQ(clipOf(&boss.PSFire->gameObject()), SoundBank::Attack());
}

}  // namespace
}  // namespace vt::test
