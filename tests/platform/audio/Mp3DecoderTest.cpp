#include "platform/audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

double Rms(const std::vector<int16_t>& pcm) {
    double sum = 0;
    for (int16_t s : pcm)
        sum += static_cast<double>(s) * s;
    return pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
}

struct Format {
    int rate;
    int channels;
};

class Mp3DecodeFormat : public ::testing::TestWithParam<Format> {};

// LAME's header carries the encoder's delay and padding, so the decoded clip has exactly the
// frames that went in, at the same rate and channel count, and sounds about as loud (the encoder
// takes off a little).
TEST_P(Mp3DecodeFormat, GivesTheLengthRateAndChannelsThatWentIn) {
    const Format format = GetParam();
    const auto pcm = test::SineTone(1000, 0.3, format.rate, format.channels);
    const auto mp3 = test::EncodeMp3(pcm, format.rate, format.channels);
    ASSERT_FALSE(mp3.empty()) << "lame did not run";

    const auto clip = Mp3Decoder::Decode(mp3, "tone.mp3");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), format.rate);
    EXPECT_EQ(clip->channels(), format.channels);
    EXPECT_EQ(clip->samples(), static_cast<int64_t>(pcm.size()) / format.channels);
    EXPECT_NEAR(clip->length(), 0.3, 1e-6);
    EXPECT_NEAR(Rms(*clip->data()->whole()), Rms(pcm), Rms(pcm) * 0.1);
    // The samples are held once: no spare capacity left over from decoding.
    EXPECT_LE(clip->data()->whole()->capacity(), clip->data()->whole()->size() * 21 / 20);
}

INSTANTIATE_TEST_SUITE_P(Formats, Mp3DecodeFormat,
                         ::testing::Values(Format{44100, 1}, Format{48000, 2}, Format{22050, 1},
                                           Format{32000, 2}));

TEST(Mp3Decoder, StreamWithoutLengthHeaderStillDecodes) {
    const auto pcm = test::SineTone(440, 0.3, 44100, 2);
    const auto mp3 = test::EncodeMp3(pcm, 44100, 2, {"-t"});
    ASSERT_FALSE(mp3.empty());
    const auto clip = Mp3Decoder::Decode(mp3, "raw.mp3");
    ASSERT_TRUE(clip);
    // Without the header the decoder's delay and padding stay in: a little longer, never shorter.
    EXPECT_GE(clip->samples(), 13230);
    EXPECT_LE(clip->samples(), 13230 + 3 * 1152);
    EXPECT_LE(clip->data()->whole()->capacity(), clip->data()->whole()->size() * 21 / 20);
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t keep) {
    return {bytes.begin(), bytes.begin() + static_cast<long>(std::min(keep, bytes.size()))};
}

std::vector<uint8_t> Noise(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

std::vector<uint8_t> Text(const char* text) {
    return {text, text + std::strlen(text)};
}

std::vector<uint8_t> Wav() {
    const auto pcm = test::SineTone(1000, 0.2, 44100, 1);
    std::vector<uint8_t> bytes(44 + pcm.size() * 2);
    std::memcpy(bytes.data(), "RIFF", 4);
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    std::memcpy(bytes.data() + 44, pcm.data(), pcm.size() * 2);
    return bytes;
}

struct BadInput {
    const char* what;
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>& good);
    const char* reason;  // a word of the log line
};

class Mp3BadInput : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite() {
        good = test::EncodeMp3(test::SineTone(1000, 0.3, 44100, 1), 44100, 1);
    }
    static std::vector<uint8_t> good;
};
std::vector<uint8_t> Mp3BadInput::good;

TEST_P(Mp3BadInput, GivesNoClipAndOneLogLine) {
    ASSERT_FALSE(good.empty());
    LogCapture log;
    const auto bytes = GetParam().make(good);
    EXPECT_FALSE(Mp3Decoder::Decode(bytes, "song1.mp3"));
    const auto lines = log.Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("song1.mp3"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Mp3BadInput,
    ::testing::Values(
        BadInput{"Empty", [](const auto&) { return std::vector<uint8_t>(); }, "empty"},
        BadInput{"HeaderOnly", [](const auto& good) { return Cut(good, 417); }, "no MPEG audio"},
        BadInput{"CutInHalf", [](const auto& good) { return Cut(good, good.size() / 2); },
                 "truncated"},
        BadInput{"Text", [](const auto&) { return Text("<html>404 Not Found</html>"); },
                 "no MPEG audio"},
        BadInput{"Noise", [](const auto&) { return Noise(64 * 1024); }, "no MPEG audio"},
        BadInput{"WaveFile", [](const auto&) { return Wav(); }, "no MPEG audio"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Mp3Decoder, RefusesInputAboveTheSizeLimit) {
    const auto mp3 = test::EncodeMp3(test::SineTone(1000, 0.3, 44100, 1), 44100, 1);
    Mp3Decoder::Limits limits;
    limits.maxInputBytes = mp3.size() - 1;
    const auto result = Mp3Decoder::TryDecode(mp3, "big.mp3", limits);
    EXPECT_FALSE(result.clip);
    EXPECT_NE(result.error.find("limit"), std::string::npos);
}

// The announced length is checked before any sample is kept, and a stream that lies about its
// length is stopped once it passes the limit.
TEST(Mp3Decoder, RefusesStreamsLongerThanTheDurationLimit) {
    const auto pcm = test::SineTone(1000, 0.3, 44100, 1);
    for (const auto& extra : {std::vector<std::string>{}, std::vector<std::string>{"-t"}}) {
        const auto mp3 = test::EncodeMp3(pcm, 44100, 1, extra);
        Mp3Decoder::Limits limits;
        limits.maxSeconds = 0.2;
        const auto result = Mp3Decoder::TryDecode(mp3, "long.mp3", limits);
        EXPECT_FALSE(result.clip);
        EXPECT_NE(result.error.find("limit"), std::string::npos) << result.error;
    }
}

// A long song decoded in pieces side by side is the song decoded from start to end, sample for
// sample, for the game's own kind of file (variable bit rate, joint stereo) and a plain one.
TEST(Mp3Decoder, ALongSongDecodedInPiecesIsTheSongDecodedWhole) {
    const auto pcm = test::Music(61, 44100);
    for (const auto& extra : {std::vector<std::string>{"-V", "4"}, std::vector<std::string>{}}) {
        const auto mp3 = test::EncodeMp3(pcm, 44100, 2, extra);
        ASSERT_FALSE(mp3.empty()) << "lame did not run";
        Mp3Decoder::Limits whole;
        whole.inPieces = false;
        const auto inOrder = Mp3Decoder::TryDecode(mp3, "song.mp3", whole);
        const auto inPieces = Mp3Decoder::TryDecode(mp3, "song.mp3", Mp3Decoder::Limits());
        ASSERT_TRUE(inOrder.clip) << inOrder.error;
        ASSERT_TRUE(inPieces.clip) << inPieces.error;
        EXPECT_EQ(inPieces.clip->samples(), static_cast<int64_t>(pcm.size() / 2));
        EXPECT_EQ(inPieces.clip->frequency(), 44100);
        EXPECT_EQ(inPieces.clip->channels(), 2);
        EXPECT_TRUE(*inPieces.clip->data()->whole() == *inOrder.clip->data()->whole());
        EXPECT_EQ(inPieces.clip->data()->whole()->capacity(),
                  inPieces.clip->data()->whole()->size());
    }
}

// A long song cut short is still refused as a whole decode refuses it.
TEST(Mp3Decoder, ALongSongCutShortIsRefused) {
    const auto mp3 = test::EncodeMp3(test::Music(45, 44100), 44100, 2, {"-V", "4"});
    ASSERT_FALSE(mp3.empty()) << "lame did not run";
    const auto result = Mp3Decoder::TryDecode(Cut(mp3, mp3.size() * 2 / 3), "cut.mp3", {});
    EXPECT_FALSE(result.clip);
    EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
}

// Shutting down stops a decode in pieces as it stops one from the start.
TEST(Mp3Decoder, ACancelledLongSongGivesNoClip) {
    const auto mp3 = test::EncodeMp3(test::Music(45, 44100), 44100, 2, {"-V", "4"});
    ASSERT_FALSE(mp3.empty()) << "lame did not run";
    const std::atomic<bool> cancel{true};
    const auto result = Mp3Decoder::TryDecode(mp3, "song.mp3", {}, &cancel);
    EXPECT_FALSE(result.clip);
    EXPECT_EQ(result.error, "cancelled");
}

TEST(AudioClip, UnloadFreesTheSamplesButKeepsTheDescription) {
    const auto clip = AudioClip::Create("tone", test::SineTone(1000, 0.1, 44100, 2), 2, 44100);
    ASSERT_TRUE(clip);
    std::weak_ptr<const PcmSource> samples = clip->data();
    clip->UnloadAudioData();
    EXPECT_FALSE(clip->isLoaded());
    EXPECT_TRUE(samples.expired());
    EXPECT_EQ(clip->samples(), 4410);
    EXPECT_EQ(clip->frequency(), 44100);
}

TEST(AudioClip, RefusesFormatsTheMixerCannotPlay) {
    LogCapture log;
    EXPECT_FALSE(AudioClip::Create("three", std::vector<int16_t>(9), 3, 44100));
    EXPECT_FALSE(AudioClip::Create("rate", std::vector<int16_t>(8), 1, 0));
    EXPECT_FALSE(AudioClip::Create("odd", std::vector<int16_t>(7), 2, 44100));
    EXPECT_EQ(log.Count(Log::Level::Warning), 3);
}

}  // namespace
}  // namespace vt
