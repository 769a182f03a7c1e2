#include "platform/backend/headless/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioFixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using test::AudioFixture;

struct Pace {
    int rate;
    double frameSeconds;
    int frames;
};

class DevicePace : public AudioFixture, public ::testing::WithParamInterface<Pace> {};

// The device takes what the virtual clock's frames cover, with nothing lost to rounding.
TEST_P(DevicePace, TakesExactlyWhatTheFramesCover) {
    const Pace pace = GetParam();
    backend.SetFrameSeconds(pace.frameSeconds);
    backend.audio().SetFrequency(pace.rate);
    const int64_t before = backend.audio().framesConsumed();
    Frames(pace.frames);
    const int64_t expected = std::llround(pace.frames * pace.frameSeconds * pace.rate);
    EXPECT_EQ(backend.audio().framesConsumed() - before, expected);
    EXPECT_EQ(mixer().outputRate(), pace.rate);
}

INSTANTIATE_TEST_SUITE_P(Paces, DevicePace,
                         ::testing::Values(Pace{44100, 1.0 / 60, 600}, Pace{48000, 1.0 / 60, 600},
                                           Pace{44100, 1.0 / 144, 1000},
                                           Pace{44100, 1.0 / 30, 301}));

TEST_F(AudioFixture, SixtyFramesTake735SamplesEach) {
    const int64_t before = backend.audio().framesConsumed();
    for (int i = 1; i <= 120; ++i) {
        Frames(1);
        ASSERT_EQ(backend.audio().framesConsumed(), before + 735 * i) << "frame " << i;
    }
    EXPECT_EQ(backend.audio().lastBlock().size(), 735u * Mixer::kChannels);
}

// Stands in for the obstacle scheduler: it starts the song in an Update so that the playback
// position is its clock plus the audio delay, advances the clock by the frame time, and records
// how far the position is from where the clock says it should be, in samples.
class ClockedPlayer : public Component {
public:
    ClockedPlayer(AudioSource& audio, double noteTime) : mAudio(audio), mNoteTime(noteTime) {}

    double clock = 0;
    double worst = 0;
    int frames = 0;
    bool pauseFrom = false;

protected:
    void Update() override {
        constexpr double kDelay = 0.05;
        constexpr double kMoveTime = 4;
        if (frames++ == 0) {
            clock = mNoteTime - kMoveTime;
            const double t = std::max(clock, -kDelay);
            mAudio.SetTime(t + kDelay);
            mAudio.PlayDelayed(t - clock);
            return;
        }
        clock += time().deltaTime();
        const double expected = (clock + kDelay) * mAudio.clip()->frequency();
        if (clock + kDelay >= 0) {
            worst = std::max(worst, std::abs(static_cast<double>(mAudio.timeSamples()) - expected));
        }
    }

private:
    AudioSource& mAudio;
    double mNoteTime;
};

class ClockInvariant : public AudioFixture, public ::testing::WithParamInterface<double> {};

TEST_P(ClockInvariant, PositionIsTheClockPlusTheDelayEveryFrame) {
    source.SetClip(Ramp(44100 * 12));
    auto& player = Create("Scheduler").AddComponent<ClockedPlayer>(source, GetParam());
    Frames(300);
    // Paused with time scale 0, as the game pauses: both stand still.
    source.Pause();
    engine->time().SetTimeScale(0);
    Frames(40);
    engine->time().SetTimeScale(1);
    source.UnPause();
    Frames(30);
    EXPECT_LE(player.worst, 0.5 + 1e-6);
    EXPECT_TRUE(source.isPlaying());
}

// A first note before 3.95 s makes the audio wait for the clock; a later one starts it at once.
INSTANTIATE_TEST_SUITE_P(NoteTimes, ClockInvariant,
                         ::testing::Values(0.0, 2.0, 3.95, 3.9617, 10.0));

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(AudioFixture, WritesWhatWasPlayedToAWavFile) {
    const std::string path = dataDir.File("run.wav");
    ASSERT_TRUE(backend.audio().WriteToWav(path));
    source.SetClip(Ramp(1000));
    source.Play();
    Frames(3);
    backend.audio().StopWriting();

    const auto bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 44u + 3 * 735 * 4);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(bytes[22], 2);  // channels
    EXPECT_EQ(Le32(bytes, 40), 3u * 735 * 4);
    // Play came before the first frame, so the file begins with the clip: 1, 1, 2, 2, ...
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[1], 1);
    EXPECT_EQ(samples[2 * 999], 1000);
    EXPECT_EQ(samples[2 * 1000], 0);
}

TEST_F(AudioFixture, AWavFileThatCannotBeCreatedIsALogLine) {
    LogCapture log;
    EXPECT_FALSE(backend.audio().WriteToWav(dataDir.File("missing/folder/run.wav")));
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
    Frames(2);
}

}  // namespace
}  // namespace vt
