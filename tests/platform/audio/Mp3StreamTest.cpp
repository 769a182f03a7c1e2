#include "platform/audio/Mp3Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Fixture.h"

namespace vt {
namespace {

class Mp3StreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        song = new std::vector<uint8_t>(
            test::EncodeMp3(test::Music(61, 44100), 44100, 2, {"-V", "4"}));
    }
    static void TearDownTestSuite() { delete song; }
    void SetUp() override {
        if (song->empty())
            GTEST_SKIP() << "lame did not run";
    }
    static std::vector<int16_t> Whole() {
        Mp3Decoder::Limits limits;
        limits.inPieces = false;
        return *Mp3Decoder::TryDecode(*song, "song.mp3", limits).clip->data()->whole();
    }
    static std::vector<uint8_t>* song;
};
std::vector<uint8_t>* Mp3StreamTest::song = nullptr;

// A song played as it decodes is the song decoded whole, sample for sample, read from its start
// or from the middle of a block on, while holding only a few blocks.
TEST_F(Mp3StreamTest, BlocksHoldTheSamplesOfTheSongDecodedWhole) {
    const std::vector<int16_t> whole = Whole();
    std::vector<uint8_t> bytes = *song;
    const auto stream = Mp3Stream::Open(std::move(bytes), {});
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->frames() * 2, static_cast<int64_t>(whole.size()));
    EXPECT_EQ(stream->channels(), 2);
    EXPECT_EQ(stream->rate(), 44100);
    EXPECT_TRUE(test::AllSamples(*stream) == whole);
    EXPECT_TRUE(test::AllSamples(*stream, 1'234'567) == whole);
    EXPECT_LE(stream->heldBlocks(), Mp3Stream::kMostHeld);
    EXPECT_EQ(stream->whole(), nullptr);
}

// The decoding thread has the blocks after a reader's place ready before it gets there, and
// makes room for them by letting go of blocks nobody is about to read.
TEST_F(Mp3StreamTest, PrefetchedBlocksAreReadWithoutWaiting) {
    std::vector<uint8_t> bytes = *song;
    const auto stream = Mp3Stream::Open(std::move(bytes), {});
    ASSERT_TRUE(stream);
    // The first frame of each block from the middle of the song on.
    std::vector<int64_t> starts = {stream->frames() / 3};
    while (starts.size() < Mp3Stream::kMostHeld + 2) {
        const PcmBlock block = stream->BlockAt(starts.back());
        starts.push_back(block.first + block.frames);
    }
    // The cache is full of the blocks after the first, the one right after it the oldest.
    for (size_t k = 1; k <= Mp3Stream::kMostHeld; ++k)
        stream->BlockAt(starts[k]);
    ASSERT_FALSE(stream->Holds(starts[0]));
    const int64_t waited = stream->waitedBlocks();
    stream->Prefetch(starts[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stream->Holds(starts[0]) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int k = 0; k <= Mp3Stream::kAhead; ++k)
        stream->BlockAt(starts[k]);
    EXPECT_EQ(stream->waitedBlocks(), waited);
    EXPECT_LE(stream->heldBlocks(), Mp3Stream::kMostHeld);
}

// A song that would not come out whole is left to the decode of the whole song, which says why;
// a short one, or another kind of file, is decoded whole and not streamed.
TEST_F(Mp3StreamTest, OnlyALongSongThatDecodesWholeStreams) {
    Mp3Decoder::Limits streaming;
    streaming.stream = true;
    std::vector<uint8_t> cut(song->begin(), song->begin() + static_cast<long>(song->size() / 2));
    const auto refused = Mp3Decoder::TryOpen(cut, "cut.mp3", streaming);
    EXPECT_FALSE(refused.clip);
    EXPECT_NE(refused.error.find("truncated"), std::string::npos) << refused.error;
    EXPECT_FALSE(Mp3Stream::Open(std::move(cut), {}));
    EXPECT_EQ(cut.size(), song->size() / 2) << "a refused stream leaves the bytes";

    const auto streamed = Mp3Decoder::TryOpen(*song, "song.mp3", streaming);
    ASSERT_TRUE(streamed.clip) << streamed.error;
    EXPECT_EQ(streamed.clip->data()->whole(), nullptr);
    const auto shortSong = test::EncodeMp3(test::Music(20, 44100), 44100, 2, {"-V", "4"});
    const auto held = Mp3Decoder::TryOpen(shortSong, "short.mp3", streaming);
    ASSERT_TRUE(held.clip) << held.error;
    EXPECT_NE(held.clip->data()->whole(), nullptr);
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(Mp3Decoder::TryOpen(*song, "song.mp3", streaming, &cancel).error, "cancelled");
}

}  // namespace
}  // namespace vt
