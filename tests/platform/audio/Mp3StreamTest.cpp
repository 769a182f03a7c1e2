#include "platform/audio/Mp3Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

struct Songs {
    std::vector<uint8_t> song;     // 61 s of stereo at 44.1 kHz
    std::vector<uint8_t> at48k;    // stereo at 48 kHz, no Info frame
    std::vector<uint8_t> mono;     // mono at 44.1 kHz, no Info frame
    std::vector<int16_t> decoded;  // the song decoded whole, from its start
};

const Songs& Fixture() {
    static const Songs songs = [] {
        Songs made;
        made.song = test::EncodeMp3(test::Music(61, 44100), 44100, 2, {"-V", "4"});
        made.at48k = test::EncodeMp3(test::Music(5, 48000), 48000, 2, {"-t"});
        const std::vector<int16_t> stereo = test::Music(5, 44100);
        std::vector<int16_t> mono(stereo.size() / 2);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = stereo[2 * i];
        made.mono = test::EncodeMp3(mono, 44100, 1, {"-t"});
        Mp3Decoder::Limits limits;
        limits.inPieces = false;
        if (const auto clip = Mp3Decoder::TryDecode(made.song, "song.mp3", limits).clip)
            made.decoded = *clip->data()->whole();
        return made;
    }();
    return songs;
}

class Mp3StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Fixture().decoded.empty() || Fixture().at48k.empty() || Fixture().mono.empty())
            GTEST_SKIP() << "lame did not run";
    }
    static std::shared_ptr<Mp3Stream> Open(std::vector<uint8_t> bytes) {
        return Mp3Stream::Open(std::move(bytes), {}, "song.mp3");
    }
    // Waits (30 s at most) for the decoding thread.
    static bool Eventually(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }
};

// A song played as it decodes is the song decoded whole, sample for sample, read from its start
// or from the middle of a block on, while holding only a few blocks; played through, each block
// is decoded once, the first one when the stream is opened.
TEST_F(Mp3StreamTest, BlocksHoldTheSamplesOfTheSongDecodedWhole) {
    const auto stream = Open(Fixture().song);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->frames() * 2, static_cast<int64_t>(Fixture().decoded.size()));
    EXPECT_EQ(stream->channels(), 2);
    EXPECT_EQ(stream->rate(), 44100);
    EXPECT_EQ(stream->decodedBlocks(), 1);
    EXPECT_TRUE(stream->Holds(0));
    EXPECT_TRUE(test::AllSamples(*stream) == Fixture().decoded);
    EXPECT_EQ(stream->decodedBlocks(), stream->blocks());
    EXPECT_TRUE(test::AllSamples(*stream, 1'234'567) == Fixture().decoded);
    EXPECT_LE(stream->heldBlocks(), Mp3Stream::kMostHeld);
    EXPECT_EQ(stream->whole(), nullptr);
    EXPECT_EQ(stream->missedBlocks(), 0);
}

// Reading never waits: a block not made yet comes without samples but in its place, is counted
// once however often it is asked for, and is logged once it has been made for its reader.
TEST_F(Mp3StreamTest, ABlockNotMadeYetIsMissedAtOnce) {
    LogCapture log;
    const auto stream = Open(Fixture().song);
    ASSERT_TRUE(stream);
    const int64_t frame = stream->frames() / 2;
    const PcmBlock missed = stream->BlockAt(frame);
    EXPECT_FALSE(missed.samples);
    EXPECT_TRUE(frame >= missed.first && frame < missed.first + missed.frames);
    stream->BlockAt(frame + 1);
    EXPECT_EQ(stream->missedBlocks(), 1);
    const int reader = stream->NewReader();
    stream->Prefetch(reader, frame);
    ASSERT_TRUE(Eventually([&] { return stream->Holds(frame); }));
    EXPECT_TRUE(stream->BlockAt(frame).Holds(frame));
    EXPECT_TRUE(Eventually([&] { return log.CountContaining("not decoded in time") == 1; }));
    EXPECT_EQ(stream->missedBlocks(), 1);
}

// Each reader has the blocks ahead of its own place made: a second reader elsewhere in the song
// (a preview while a run plays) neither takes the first one's blocks away nor has its own taken
// while the first moves on, and no block is decoded twice for it.
TEST_F(Mp3StreamTest, EachReaderHasItsOwnBlocksMadeAhead) {
    const auto stream = Open(Fixture().song);
    ASSERT_TRUE(stream);
    const int run = stream->NewReader();
    const int preview = stream->NewReader();
    const int64_t previewAt = stream->BlockStart(20) + 5;
    // The reader's block and the ones after it.
    const auto aheadOf = [&](int64_t block) {
        for (int k = 0; k <= Mp3Stream::kAhead; ++k) {
            if (!stream->Holds(stream->BlockStart(block + k)))
                return false;
        }
        return true;
    };
    stream->Prefetch(run, 0);
    stream->Prefetch(preview, previewAt);
    EXPECT_TRUE(Eventually([&] { return aheadOf(0) && aheadOf(20); }));
    const int64_t decoded = stream->decodedBlocks();
    EXPECT_EQ(decoded, 2 * (Mp3Stream::kAhead + 1));
    // The run moves on through more blocks than are held; the preview's stay.
    for (int64_t block = 1; block <= static_cast<int64_t>(Mp3Stream::kMostHeld) + 3; ++block) {
        stream->Prefetch(run, stream->BlockStart(block));
        ASSERT_TRUE(Eventually([&] { return aheadOf(block); })) << block;
    }
    EXPECT_TRUE(aheadOf(20));
    EXPECT_EQ(stream->decodedBlocks(), decoded + static_cast<int64_t>(Mp3Stream::kMostHeld) + 3);
    // A reader that ends lets its blocks go.
    stream->EndReader(preview);
    for (int64_t block = 15; block <= 18; ++block) {
        stream->Prefetch(run, stream->BlockStart(block));
        ASSERT_TRUE(Eventually([&] { return aheadOf(block); })) << block;
    }
    EXPECT_LE(stream->heldBlocks(), Mp3Stream::kMostHeld);
    EXPECT_EQ(stream->missedBlocks(), 0);
}

// A song stitched together from another stream (of another rate, or other channels): where the
// change falls in its middle, the song plays to its end with that block as silence, logged once
// however often it is played, and every other sample is the undamaged song's; where it falls at
// the start, the song is refused before it plays, and the decode of the whole song says why.
struct Stitched {
    const char* what;
    const std::vector<uint8_t> Songs::*other;
};

class Mp3StreamStitchedTest : public test::AudioFixture,
                              public ::testing::WithParamInterface<Stitched> {
protected:
    void SetUp() override {
        if (Fixture().decoded.empty() || (Fixture().*GetParam().other).empty())
            GTEST_SKIP() << "lame did not run";
    }
    // Both channels of the clip played from its start to its end, as a device in step with the
    // game's clock takes them.
    std::vector<int16_t> PlayThrough(const std::shared_ptr<AudioClip>& clip) {
        mixer().SetWaitsForSamples(true);
        source.Stop();
        source.SetClip(clip);
        source.Play();
        std::vector<int16_t> heard;
        for (int64_t done = 0; done < clip->samples(); done += 4096) {
            std::vector<int16_t> stereo(static_cast<size_t>(4096) * Mixer::kChannels);
            mixer().Render(stereo);
            heard.insert(heard.end(), stereo.begin(), stereo.end());
        }
        heard.resize(static_cast<size_t>(clip->samples()) * Mixer::kChannels);
        return heard;
    }
};

TEST_P(Mp3StreamStitchedTest, ADamagedBlockPlaysAsSilenceAndADamagedStartIsRefused) {
    const std::vector<uint8_t>& other = Fixture().*GetParam().other;
    Mp3Decoder::Limits streaming;
    streaming.stream = true;
    LogCapture log;
    // Ten frames a little into block 18, clear of the lead-in of the block after it.
    constexpr size_t kAt = 18 * Mp3Stream::kBlockFrames + 10;
    const auto opened = Mp3Decoder::TryOpen(test::Stitch(Fixture().song, other, kAt, 10),
                                            "stitched.mp3", streaming);
    ASSERT_TRUE(opened.clip) << opened.error;
    const auto* stream = dynamic_cast<const Mp3Stream*>(opened.clip->data().get());
    ASSERT_TRUE(stream);
    std::vector<int16_t> expected = Fixture().decoded;
    const int64_t from = stream->BlockStart(18);
    const int64_t to = stream->BlockStart(19);
    std::fill(expected.begin() + from * 2, expected.begin() + to * 2, int16_t{0});
    EXPECT_TRUE(PlayThrough(opened.clip) == expected);
    EXPECT_TRUE(PlayThrough(opened.clip) == expected);
    EXPECT_EQ(log.CountContaining("stitched.mp3: samples " + std::to_string(from) + " to " +
                                  std::to_string(to) + " do not decode"),
              1);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
    EXPECT_EQ(stream->damagedBlocks(), 1);
    EXPECT_EQ(stream->missedBlocks(), 0);

    std::vector<uint8_t> start = test::Stitch(Fixture().song, other, 5, 10);
    const size_t size = start.size();
    EXPECT_FALSE(Mp3Stream::Open(std::move(start), {}));
    EXPECT_EQ(start.size(), size) << "a refused stream leaves the bytes";
    const auto refused = Mp3Decoder::TryOpen(start, "stitched.mp3", streaming);
    EXPECT_FALSE(refused.clip);
    EXPECT_FALSE(refused.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, Mp3StreamStitchedTest,
                         ::testing::Values(Stitched{"rate", &Songs::at48k},
                                           Stitched{"channels", &Songs::mono}),
                         [](const auto& info) { return std::string(info.param.what); });

// A song that would not come out whole is left to the decode of the whole song, which says why;
// a short one, or another kind of file, is decoded whole and not streamed.
TEST_F(Mp3StreamTest, OnlyALongSongThatBeginsWholeStreams) {
    const std::vector<uint8_t>& song = Fixture().song;
    Mp3Decoder::Limits streaming;
    streaming.stream = true;
    std::vector<uint8_t> cut(song.begin(), song.begin() + static_cast<long>(song.size() / 2));
    const auto refused = Mp3Decoder::TryOpen(cut, "cut.mp3", streaming);
    EXPECT_FALSE(refused.clip);
    EXPECT_NE(refused.error.find("truncated"), std::string::npos) << refused.error;
    EXPECT_FALSE(Mp3Stream::Open(std::move(cut), {}));
    EXPECT_EQ(cut.size(), song.size() / 2) << "a refused stream leaves the bytes";

    const auto streamed = Mp3Decoder::TryOpen(song, "song.mp3", streaming);
    ASSERT_TRUE(streamed.clip) << streamed.error;
    EXPECT_EQ(streamed.clip->data()->whole(), nullptr);
    const auto shortSong = test::EncodeMp3(test::Music(20, 44100), 44100, 2, {"-V", "4"});
    const auto held = Mp3Decoder::TryOpen(shortSong, "short.mp3", streaming);
    ASSERT_TRUE(held.clip) << held.error;
    EXPECT_NE(held.clip->data()->whole(), nullptr);
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(Mp3Decoder::TryOpen(song, "song.mp3", streaming, &cancel).error, "cancelled");
}

}  // namespace
}  // namespace vt
