/*
 * Checks the spectrum an AudioSource reports for what it is playing: where a tone peaks, how high,
 * and when the result must be all zeros. The tests set a clip on the fixture's source, play it,
 * render some frames so that there are past samples to analyse, and then call GetSpectrumData.
 * Rendering has to come first, as the spectrum covers the samples before the play position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using test::AudioFixture;

int Peak(const std::vector<float>& bins) {
    // The first bin wins a tie, so an all-zero spectrum gives 0.
    return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

struct ToneCase {
    double hz;
    int bins;
    FFTWindow window;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class SpectrumPeak : public AudioFixture, public ::testing::WithParamInterface<ToneCase> {};

// Bin k covers k x rate / (2 x bins) Hz; a tone peaks in its own bin and leaves the far bins
// near zero.
TEST_P(SpectrumPeak, ToneFallsInItsBin) {
    const ToneCase c = GetParam();
    source.SetClip(AudioClip::Create("tone", test::SineTone(c.hz, 1, 44100, 1, 0.5), 1, 44100));
    source.Play();
    RenderLeft(20000);
    const auto bins = source.GetSpectrumData(c.bins, 0, c.window);
    ASSERT_EQ(static_cast<int>(bins.size()), c.bins);
    // 1000 Hz in 512 bins gives 1000 x 1024 / 44100 = 23.2, so bin 23; in 64 bins it gives 2.9, so
    // bin 3.
    const int expected = static_cast<int>(std::lround(c.hz * 2 * c.bins / 44100));
    EXPECT_NEAR(Peak(bins), expected, 0);
    EXPECT_GT(bins[Peak(bins)], 0.3f);
    // The tone's amplitude is 0.5 and its bin reads about that, or less when the tone lies between
    // two bin centres.
    EXPECT_LT(bins[Peak(bins)], 0.55f);
    // Takes the end of the spectrum farther from the tone: bin 23 of 512 is compared with bin 511.
    const int far = expected < c.bins / 2 ? c.bins - 1 : 1;
    EXPECT_LT(bins[far], bins[Peak(bins)] * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Tones, SpectrumPeak,
                         ::testing::Values(ToneCase{1000, 512, FFTWindow::Blackman},
                                           ToneCase{1000, 64, FFTWindow::Blackman},
                                           ToneCase{1000, 2048, FFTWindow::Blackman},
                                           ToneCase{5000, 512, FFTWindow::BlackmanHarris},
                                           ToneCase{440, 1024, FFTWindow::Hanning},
                                           ToneCase{1000, 512, FFTWindow::Hamming}));

TEST_F(AudioFixture, SpectrumFollowsTheVolume) {
    source.SetClip(AudioClip::Create("tone", test::SineTone(1000, 1, 44100, 1), 1, 44100));
    source.Play();
    RenderLeft(5000);
    const auto full = source.GetSpectrumData(512, 0, FFTWindow::Blackman);
    source.SetVolume(0.5f);
    // Nothing is rendered between the two reads, so both cover the same samples and only the
    // volume differs.
    const auto half = source.GetSpectrumData(512, 0, FFTWindow::Blackman);
    EXPECT_NEAR(half[23], full[23] * 0.5f, full[23] * 1e-4f);
}

TEST_F(AudioFixture, SpectrumReadsTheChannelAskedFor) {
    const auto left = test::SineTone(1000, 1, 44100, 1);
    const auto right = test::SineTone(3000, 1, 44100, 1);
    std::vector<int16_t> stereo;
    for (size_t i = 0; i < left.size(); ++i) {
        stereo.push_back(left[i]);
        stereo.push_back(right[i]);
    }
    source.SetClip(AudioClip::Create("two tones", std::move(stereo), 2, 44100));
    source.Play();
    RenderLeft(5000);
    EXPECT_EQ(Peak(source.GetSpectrumData(512, 0, FFTWindow::Blackman)), 23);
    // 3000 Hz falls at 3000 x 1024 / 44100 = 69.7, so bin 70.
    EXPECT_EQ(Peak(source.GetSpectrumData(512, 1, FFTWindow::Blackman)), 70);
}

bool AllZero(const std::vector<float>& bins) {
    // Also true of an empty vector, so it says nothing about the size.
    return std::all_of(bins.begin(), bins.end(), [](float v) { return v == 0; });
}

// The steps build on each other: each starts from the clip and play state the one before it left.
TEST_F(AudioFixture, SilentSourcesGiveZeros) {
    const auto tone = AudioClip::Create("tone", test::SineTone(1000, 1, 44100, 1), 1, 44100);
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 0, FFTWindow::Blackman))) << "no clip";
    source.SetClip(tone);
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 0, FFTWindow::Blackman))) << "stopped";
    source.PlayDelayed(1);
    // 5000 frames are far fewer than the 44100 of the one-second delay.
    RenderLeft(5000);
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 0, FFTWindow::Blackman))) << "delay running";
    source.Stop();
    source.SetClip(AudioClip::Create("silence", std::vector<int16_t>(44100), 1, 44100));
    source.Play();
    RenderLeft(5000);
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 0, FFTWindow::Blackman))) << "silent clip";
    source.SetClip(tone);
    source.Play();
    RenderLeft(5000);
    source.Pause();
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 0, FFTWindow::Blackman))) << "paused";
    source.UnPause();
    // The source is playing again, so the zeros can only come from asking a mono clip for channel
    // 1.
    EXPECT_TRUE(AllZero(source.GetSpectrumData(512, 1, FFTWindow::Blackman))) << "no such channel";
}

// At the start of a looping clip the samples played before are the end of its previous round;
// without loop there were none.
TEST_F(AudioFixture, SpectrumJustAfterTheStart) {
    source.SetClip(AudioClip::Create("tone", test::SineTone(1000, 1, 44100, 1), 1, 44100));
    source.SetLoop(true);
    source.Play();
    // Ten frames into the second round, so nearly all of the 1024 samples analysed come from the
    // end of the first.
    RenderLeft(44100 + 10);
    EXPECT_EQ(Peak(source.GetSpectrumData(512, 0, FFTWindow::Blackman)), 23);
    source.Stop();
    source.SetLoop(false);
    source.Play();
    RenderLeft(10);
    const auto bins = source.GetSpectrumData(512, 0, FFTWindow::Blackman);
    // Only 10 of the 1024 samples hold sound, and they sit at the edge of the window, where
    // Blackman is close to zero.
    EXPECT_LT(*std::max_element(bins.begin(), bins.end()), 0.01f);
}

TEST_F(AudioFixture, SpectrumSizesOutsidePowersOfTwoFrom64To8192GiveZeros) {
    source.SetClip(AudioClip::Create("tone", test::SineTone(1000, 1, 44100, 1), 1, 44100));
    source.Play();
    // Enough for the largest size below: 8192 bins take 2 x 8192 = 16384 samples.
    RenderLeft(20000);
    LogCapture log;
    for (int size : {0, 32, 100, 513, 16384}) {
        EXPECT_TRUE(AllZero(source.GetSpectrumData(size, 0, FFTWindow::Blackman))) << size;
    }
    // One warning for each refused size: 0 and 32 are too small, 100 and 513 are no powers of two,
    // 16384 is too large.
    EXPECT_EQ(log.Count(Log::Level::Warning), 5);
    EXPECT_FALSE(AllZero(source.GetSpectrumData(8192, 0, FFTWindow::Blackman)));
}

}  // namespace
}  // namespace vt
