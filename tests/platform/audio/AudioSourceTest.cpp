#include "platform/audio/AudioSource.h"
#include "platform/audio/Limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/PcmSource.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using test::AudioFixture;

int FirstSound(const std::vector<int16_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0)
            return static_cast<int>(i);
    }
    return -1;
}

class PlayDelayedTest : public AudioFixture, public ::testing::WithParamInterface<double> {};

// The first sample of the clip comes out at frame round(d x rate) after the call.
TEST_P(PlayDelayedTest, StartsAtTheRoundedSample) {
    const double delay = GetParam();
    source.SetClip(Ramp(44100));
    RenderLeft(333);  // the call comes at some point on the mixer's clock
    source.PlayDelayed(delay);
    EXPECT_TRUE(source.isPlaying());
    const auto out = RenderLeft(8000);
    const int expected = static_cast<int>(std::llround(std::max(delay, 0.0) * 44100));
    ASSERT_EQ(FirstSound(out), expected);
    EXPECT_EQ(out[expected], 1);
    EXPECT_EQ(out[expected + 1], 2);
    EXPECT_EQ(source.timeSamples(), 8000 - expected);
}

INSTANTIATE_TEST_SUITE_P(Delays, PlayDelayedTest,
                         ::testing::Values(0.0, 1.0 / 60, 0.05, 0.0123456, 0.1, 0.17999,
                                           -0.5 /* no delay */));

TEST_F(AudioFixture, WhileTheDelayRunsThePositionStaysAtTheStart) {
    source.SetClip(Ramp(44100));
    source.SetTime(0.5);
    source.PlayDelayed(0.1);
    RenderLeft(4000);
    EXPECT_DOUBLE_EQ(source.time(), 0.5);
    EXPECT_TRUE(source.isPlaying());
}

struct RateCase {
    int clipRate;
    int renderFrames;
    int64_t clipFrames;  // the position after renderFrames at 44100
};

class PositionTest : public AudioFixture, public ::testing::WithParamInterface<RateCase> {};

// The position is what has been rendered, in frames of the clip and in seconds.
TEST_P(PositionTest, IsWhatTheMixerRendered) {
    const RateCase c = GetParam();
    source.SetClip(Ramp(c.clipRate * 2, c.clipRate));
    source.Play();
    for (int left = c.renderFrames; left > 0; left -= 1000)
        RenderLeft(std::min(left, 1000));
    EXPECT_EQ(source.timeSamples(), c.clipFrames);
    EXPECT_NEAR(source.time(), c.renderFrames / 44100.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, PositionTest,
                         ::testing::Values(RateCase{44100, 1, 1}, RateCase{44100, 735, 735},
                                           RateCase{44100, 44099, 44099},
                                           RateCase{22050, 7350, 3675},
                                           RateCase{48000, 44100, 48000},
                                           RateCase{32000, 4410, 3200}));

// A clip at half the device's rate is stretched by interpolation: every other output frame is a
// clip frame, the ones between lie halfway.
TEST_F(AudioFixture, ResamplesAClipAtAnotherRate) {
    source.SetClip(Ramp(1000, 22050));
    source.Play();
    const auto out = RenderLeft(8);
    const std::vector<int16_t> expected = {1, 2, 2, 3, 3, 4, 4, 5};  // 1.5 rounds up to 2
    EXPECT_EQ(out, expected);
}

TEST_F(AudioFixture, TimeSetWhileStoppedIsWherePlayStarts) {
    source.SetClip(Ramp(44100));
    source.SetTime(0.25);
    EXPECT_DOUBLE_EQ(source.time(), 0.25);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    const auto out = RenderLeft(10);
    EXPECT_EQ(out[0], 11025 + 1);
    EXPECT_EQ(source.timeSamples(), 11025 + 10);
}

TEST_F(AudioFixture, TimeSetWhilePlayingJumpsAtOnce) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(500);
    source.SetTime(0.5);
    EXPECT_EQ(source.timeSamples(), 22050);
    EXPECT_EQ(RenderLeft(1)[0], 22050 + 1);
}

TEST_F(AudioFixture, TimeBeyondTheClipIsClamped) {
    source.SetClip(Ramp(1000));
    source.SetTime(5);
    EXPECT_EQ(source.timeSamples(), 999);
    source.SetTime(-1);
    EXPECT_EQ(source.timeSamples(), 0);
}

TEST_F(AudioFixture, PauseFreezesThePosition) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(1000);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    const auto paused = RenderLeft(5000);
    EXPECT_EQ(FirstSound(paused), -1);
    EXPECT_EQ(source.timeSamples(), 1000);
    source.UnPause();
    EXPECT_EQ(RenderLeft(1)[0], 1000 + 1);
}

// Pausing while a delayed start is pending keeps what is left of the delay.
TEST_F(AudioFixture, PauseDuringADelayKeepsTheRestOfIt) {
    source.SetClip(Ramp(44100));
    source.PlayDelayed(1000 / 44100.0);
    RenderLeft(400);
    source.Pause();
    RenderLeft(3000);
    source.UnPause();
    EXPECT_EQ(FirstSound(RenderLeft(1000)), 600);
}

TEST_F(AudioFixture, PlayOnAPausedSourceResumes) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(700);
    source.Pause();
    source.Play();
    EXPECT_EQ(RenderLeft(1)[0], 700 + 1);
}

TEST_F(AudioFixture, PlayOnAPlayingSourceStartsAgain) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(700);
    source.Play();
    EXPECT_EQ(RenderLeft(1)[0], 1);
    // A position set for the new start is kept.
    source.SetTime(0.5);
    source.Play();
    EXPECT_EQ(RenderLeft(1)[0], 22050 + 1);
}

TEST_F(AudioFixture, StopGoesBackToTheBeginning) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(700);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
    EXPECT_EQ(FirstSound(RenderLeft(100)), -1);
    source.Play();
    EXPECT_EQ(RenderLeft(1)[0], 1);
}

TEST_F(AudioFixture, LoopWrapsToTheStart) {
    source.SetClip(Ramp(1000));
    source.SetLoop(true);
    source.Play();
    const auto out = RenderLeft(2500);
    EXPECT_EQ(out[999], 1000);
    EXPECT_EQ(out[1000], 1);
    EXPECT_EQ(out[2499], 500);
    EXPECT_EQ(source.timeSamples(), 500);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, LoopWrapsAResampledClip) {
    source.SetClip(Ramp(1000, 22050));
    source.SetLoop(true);
    source.Play();
    RenderLeft(2500);
    EXPECT_EQ(source.timeSamples(), 250);
}

TEST_F(AudioFixture, WithoutLoopTheSourceStopsAtTheEnd) {
    source.SetClip(Ramp(1000));
    source.Play();
    const auto out = RenderLeft(1500);
    EXPECT_EQ(out[999], 1000);
    EXPECT_EQ(out[1000], 0);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
}

class VolumeTest : public AudioFixture, public ::testing::WithParamInterface<float> {};

TEST_P(VolumeTest, ScalesEverySample) {
    const float volume = GetParam();
    source.SetClip(Ramp(2000));
    source.SetVolume(volume);
    source.Play();
    const auto out = RenderLeft(2000);
    const float applied = std::clamp(volume, 0.0f, 1.0f);
    for (int i = 0; i < 2000; i += 97) {
        EXPECT_EQ(out[i], static_cast<int16_t>(std::lround((i + 1) * applied))) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeTest, ::testing::Values(1.0f, 0.5f, 0.25f, 0.0f, 2.0f));

TEST_F(AudioFixture, SourcesAddUpAndStayUnderFullScale) {
    auto& other = Create("Other").AddComponent<AudioSource>();
    const auto loud = AudioClip::Create("loud", std::vector<int16_t>(100, 30000), 1, 44100);
    source.SetClip(loud);
    other.SetClip(loud);
    source.Play();
    RenderLeft(50);
    EXPECT_EQ(RenderLeft(1)[0], 30000);
    other.Play();
    // 60000 together: the limiter holds the sum at its ceiling.
    EXPECT_EQ(RenderLeft(1)[0], static_cast<int16_t>(Limiter::kCeiling));
}

TEST_F(AudioFixture, MonoGoesToBothSidesAndStereoKeepsThem) {
    auto& other = Create("Other").AddComponent<AudioSource>();
    source.SetClip(Ramp(100, 44100, 1));
    source.Play();
    std::vector<int16_t> out(4);
    mixer().Render(out);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2}));
    source.Stop();
    other.SetClip(Ramp(100, 44100, 2));
    other.Play();
    mixer().Render(out);
    EXPECT_EQ(out, (std::vector<int16_t>{1, -1, 2, -2}));
}

TEST_F(AudioFixture, ANewClipStopsTheSource) {
    source.SetClip(Ramp(44100));
    source.Play();
    RenderLeft(100);
    source.SetClip(Ramp(500));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
}

TEST_F(AudioFixture, AnUnloadedClipDoesNotPlay) {
    const auto clip = Ramp(1000);
    source.SetClip(clip);
    clip->UnloadAudioData();
    LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
}

// The menu's order: stop, unload the old clip, install the new one. Nothing keeps the old
// samples alive after that.
TEST_F(AudioFixture, StoppedSourceLetsGoOfUnloadedSamples) {
    const auto clip = Ramp(1000);
    std::weak_ptr<const PcmSource> samples = clip->data();
    source.SetClip(clip);
    source.Play();
    RenderLeft(10);
    source.Stop();
    clip->UnloadAudioData();
    EXPECT_TRUE(samples.expired());
}

TEST_F(AudioFixture, DeactivatingTheObjectStopsTheSource) {
    source.SetClip(Ramp(44100));
    source.Play();
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
}

TEST_F(AudioFixture, ADestroyedSourceLeavesTheMixer) {
    auto& object = Create("Temporary");
    auto& temporary = object.AddComponent<AudioSource>();
    temporary.SetClip(Ramp(44100));
    temporary.Play();
    engine->DestroyImmediate(object);
    EXPECT_EQ(FirstSound(RenderLeft(100)), -1);
}

// Samples served a few frames at a time, as a song decoded as it plays serves them.
class InBlocks : public PcmSource {
public:
    InBlocks(const std::vector<int16_t>& pcm, int channels, int64_t blockFrames)
        : PcmSource(channels, static_cast<int64_t>(pcm.size()) / channels),
          mPcm(pcm),
          mBlockFrames(blockFrames) {}

    PcmBlock BlockAt(int64_t frame) const override {
        PcmBlock block = AwaitBlock(frame);
        if (notReady.contains(block.first / mBlockFrames))
            block.samples.reset();
        return block;
    }
    PcmBlock AwaitBlock(int64_t frame) const override {
        const int64_t first = frame / mBlockFrames * mBlockFrames;
        const int64_t count = std::min(mBlockFrames, frames() - first);
        const auto begin = mPcm.begin() + first * channels();
        return {std::make_shared<const std::vector<int16_t>>(begin, begin + count * channels()),
                first, count};
    }
    void Prefetch(int /*reader*/, int64_t frame) const override { asked.push_back(frame); }

    mutable std::vector<int64_t> asked;  // what readers said they will reach
    std::set<int64_t> notReady;          // blocks not made yet: BlockAt has them without samples

private:
    std::vector<int16_t> mPcm;
    int64_t mBlockFrames;
};

struct BlockCase {
    int rate;
    int channels;
    int64_t blockFrames;
};

class InBlocksTest : public AudioFixture, public ::testing::WithParamInterface<BlockCase> {
protected:
    // Both channels and the spectrum of a run that starts mid-clip, plays through the end, loops
    // and is moved on while it plays.
    std::vector<float> Play(const std::shared_ptr<AudioClip>& clip) {
        std::vector<float> heard;
        source.SetClip(clip);
        source.SetLoop(true);
        source.SetTime(0.01);
        source.Play();
        for (int round = 0; round < 12; ++round) {
            std::vector<int16_t> stereo(static_cast<size_t>(257) * Mixer::kChannels);
            mixer().Render(stereo);
            heard.insert(heard.end(), stereo.begin(), stereo.end());
            if (round == 5)
                source.SetTimeSamples(clip->samples() - 3);
        }
        for (float bin : source.GetSpectrumData(64, GetParam().channels - 1, FFTWindow::Hanning))
            heard.push_back(bin);
        return heard;
    }
};

// A clip whose samples come a block at a time sounds exactly as the same samples held whole: at
// the device's rate and resampled, across every seam, the loop and a jump.
TEST_P(InBlocksTest, SoundsAsTheSamplesHeldWhole) {
    const BlockCase c = GetParam();
    const auto whole = Ramp(1000, c.rate, c.channels);
    const auto blocks = AudioClip::Create(
        "blocks", std::make_shared<InBlocks>(*whole->data()->whole(), c.channels, c.blockFrames),
        c.rate);
    ASSERT_TRUE(blocks);
    const std::vector<float> expected = Play(whole);
    EXPECT_EQ(Play(blocks), expected);
}

// A source that decodes as it plays hears where a voice goes before it gets there: where it
// starts, where it is moved to, each block it enters, and a loop's start near the end.
TEST_F(AudioFixture, AVoiceTellsItsSamplesWhereItWillRead) {
    const auto pcm = *Ramp(1000)->data()->whole();
    const auto blocks = std::make_shared<InBlocks>(pcm, 1, 100);
    source.SetClip(AudioClip::Create("blocks", blocks, 44100));
    source.SetTimeSamples(250);
    source.Play();
    RenderLeft(10);
    EXPECT_EQ(blocks->asked, (std::vector<int64_t>{250, 250}));  // the start, its block
    blocks->asked.clear();
    RenderLeft(100);
    EXPECT_EQ(blocks->asked, (std::vector<int64_t>{300}));
    blocks->asked.clear();
    source.SetLoop(true);
    source.SetTimeSamples(890);
    RenderLeft(20);
    EXPECT_EQ(blocks->asked, (std::vector<int64_t>{890, 890, 0}));  // the move, its block, the end
}

// A block not ready when the voice reaches it plays as silence in its place, and the voice keeps
// its time: the block plays from the next output on once it is ready, and the voice has said
// where it is so that it gets made. A mixer that may wait hears every sample.
TEST_F(AudioFixture, ABlockNotReadyInTimePlaysAsSilence) {
    const auto pcm = *Ramp(1000)->data()->whole();
    const auto blocks = std::make_shared<InBlocks>(pcm, 1, 100);
    blocks->notReady = {3};
    source.SetClip(AudioClip::Create("blocks", blocks, 44100));
    source.Play();
    std::vector<int16_t> expected(pcm.begin(), pcm.begin() + 350);
    std::fill(expected.begin() + 300, expected.end(), int16_t{0});
    EXPECT_EQ(RenderLeft(350), expected);
    EXPECT_EQ(blocks->asked.back(), 300);
    blocks->notReady.clear();
    EXPECT_EQ(RenderLeft(100), std::vector<int16_t>(pcm.begin() + 350, pcm.begin() + 450));
    EXPECT_EQ(source.timeSamples(), 450);

    // Resampled, the same.
    blocks->notReady = {6};
    mixer().SetOutputRate(22050);
    const std::vector<int16_t> halved = RenderLeft(150);
    EXPECT_NE(halved[10], 0);
    EXPECT_EQ(halved[100], 0) << "frame 650 is in the block not ready";
    EXPECT_EQ(source.timeSamples(), 750);

    mixer().SetOutputRate(44100);
    mixer().SetWaitsForSamples(true);
    blocks->notReady = {8};
    EXPECT_EQ(RenderLeft(100), std::vector<int16_t>(pcm.begin() + 750, pcm.begin() + 850));
}

INSTANTIATE_TEST_SUITE_P(Blocks, InBlocksTest,
                         ::testing::Values(BlockCase{44100, 1, 7}, BlockCase{44100, 2, 64},
                                           BlockCase{22050, 2, 7}, BlockCase{48000, 1, 1},
                                           BlockCase{32000, 2, 333}));

}  // namespace
}  // namespace vt
