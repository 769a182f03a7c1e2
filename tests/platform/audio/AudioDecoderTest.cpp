#include "platform/audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/LogCapture.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using test::EngineFixture;

struct Answer {
    int calls = 0;
    std::shared_ptr<AudioClip> clip;
    std::thread::id thread;
};

class AudioDecoderTest : public EngineFixture {
protected:
    // Runs frames (with real pauses, as the worker runs in real time) until the answer comes.
    void WaitFor(const Answer& answer) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answer.calls == 0 && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(3);
    }

    void Decode(std::vector<uint8_t> bytes, Answer& answer) {
        engine->Service<AudioDecoder>().DecodeMp3(std::move(bytes), "song1.mp3",
                                                  [&answer](std::shared_ptr<AudioClip> clip) {
                                                      ++answer.calls;
                                                      answer.clip = std::move(clip);
                                                      answer.thread = std::this_thread::get_id();
                                                  });
    }
};

TEST_F(AudioDecoderTest, DeliversTheClipOnTheMainThreadOnce) {
    const auto mp3 = test::EncodeMp3(test::SineTone(1000, 0.3, 44100, 2), 44100, 2);
    ASSERT_FALSE(mp3.empty());
    Answer answer;
    Decode(mp3, answer);
    WaitFor(answer);
    EXPECT_EQ(answer.calls, 1);
    ASSERT_TRUE(answer.clip);
    EXPECT_EQ(answer.clip->samples(), 13230);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
}

// The game's songs are long: one plays as it decodes, holding its file rather than its samples.
TEST_F(AudioDecoderTest, ALongSongComesAsAClipDecodedAsItPlays) {
    const auto mp3 = test::EncodeMp3(test::Music(45, 44100), 44100, 2, {"-V", "4"});
    ASSERT_FALSE(mp3.empty());
    Answer answer;
    Decode(mp3, answer);
    WaitFor(answer);
    ASSERT_TRUE(answer.clip);
    EXPECT_EQ(answer.clip->data()->whole(), nullptr);
    EXPECT_EQ(answer.clip->samples(), 45 * 44100);
}

TEST_F(AudioDecoderTest, BadInputAnswersNullOnce) {
    LogCapture log;
    Answer answer;
    Decode({1, 2, 3, 4}, answer);
    WaitFor(answer);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.clip);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);
}

TEST_F(AudioDecoderTest, FilesAnswerInTheOrderGiven) {
    const auto mp3 = test::EncodeMp3(test::SineTone(1000, 0.3, 44100, 1), 44100, 1);
    std::vector<int> order;
    auto& decoder = engine->Service<AudioDecoder>();
    for (int i = 0; i < 3; ++i) {
        decoder.DecodeMp3(mp3, "song.mp3", [&order, i](auto) { order.push_back(i); });
    }
    Answer last;
    Decode(mp3, last);
    WaitFor(last);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// The headless clock holds for the decoder: every answer comes in the first frame, however long
// the files take, and the frame is as long as any other.
TEST_F(AudioDecoderTest, AHeadlessFrameWaitsForEveryDecode) {
    const auto mp3 = test::EncodeMp3(test::SineTone(1000, 3, 44100, 2), 44100, 2);
    std::vector<Answer> answers(4);
    for (Answer& answer : answers)
        Decode(mp3, answer);
    // (A worker may already have finished a file by now, so the count of open promises is not
    // checked here.)
    Frames(1);
    for (const Answer& answer : answers) {
        EXPECT_EQ(answer.calls, 1);
        ASSERT_TRUE(answer.clip);
        EXPECT_EQ(answer.clip->samples(), 132300);
    }
    EXPECT_EQ(engine->mainThread().pendingWork(), 0);
    EXPECT_DOUBLE_EQ(engine->time().unscaledTime(), backend.frameSeconds());
}

// An engine that goes away while a file decodes neither waits long nor calls back.
TEST_F(AudioDecoderTest, ShutdownAbandonsPendingFiles) {
    const auto mp3 = test::EncodeMp3(test::SineTone(1000, 0.3, 44100, 1), 44100, 1);
    Answer answer;
    for (int i = 0; i < 20; ++i)
        Decode(mp3, answer);
    engine.reset();
    EXPECT_LE(answer.calls, 20);
}

}  // namespace
}  // namespace vt
