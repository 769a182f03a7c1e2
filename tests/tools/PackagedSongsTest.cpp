#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/audio/Mp3Stream.h"
#include "tools/SongFiles.h"
#include "tools/SongLoudness.h"

namespace vt {
namespace {

// The songs the build rendered into the packaged assets all play at the game's one loudness, so
// no song is quieter than the next, and none clips.
TEST(PackagedSongs, AllHaveTheGameLoudnessAndNoneClips) {
    double quietest = 0;
    double loudest = -100;
    for (const std::string& name : test::PackagedSongNames()) {
        std::string error;
        const auto bytes = ToolFiles::Read(test::AssetsDir() / "Audios" / (name + ".mp3"), error);
        if (!bytes) {
            GTEST_SKIP() << "the packaged songs are not built: " << error;
        }
        const auto clip = Mp3Decoder::Decode(*bytes, name);
        ASSERT_NE(clip, nullptr) << name;
        const auto& pcm = *clip->data()->whole();
        std::vector<float> samples(pcm.begin(), pcm.end());
        int peak = 0;
        for (float& sample : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
            sample /= 32768.0f;
        }
        EXPECT_LT(peak, 32767) << name;
        const auto lufs = SongLoudness::Integrated(samples, clip->channels(), clip->frequency());
        ASSERT_TRUE(lufs) << name;
        EXPECT_NEAR(*lufs, SongLoudness::TargetLufs, 0.5) << name;
        quietest = std::min(quietest, *lufs);
        loudest = std::max(loudest, *lufs);
    }
    EXPECT_LE(loudest - quietest, 1.0);
}

// Every packaged song decodes in pieces side by side, and as it plays, to the samples of a
// decode from its start.
TEST(PackagedSongs, DecodeInPiecesAndAsTheyPlayToTheSamplesOfAWholeDecode) {
    for (const std::string& name : test::PackagedSongNames()) {
        std::string error;
        const auto bytes = ToolFiles::Read(test::AssetsDir() / "Audios" / (name + ".mp3"), error);
        if (!bytes) {
            GTEST_SKIP() << "the packaged songs are not built: " << error;
        }
        Mp3Decoder::Limits whole;
        whole.inPieces = false;
        const auto inOrder = Mp3Decoder::TryDecode(*bytes, name, whole);
        const auto inPieces = Mp3Decoder::TryDecode(*bytes, name, Mp3Decoder::Limits());
        ASSERT_TRUE(inOrder.clip) << name << ": " << inOrder.error;
        ASSERT_TRUE(inPieces.clip) << name << ": " << inPieces.error;
        EXPECT_TRUE(*inOrder.clip->data()->whole() == *inPieces.clip->data()->whole()) << name;
        std::vector<uint8_t> file = *bytes;
        const auto stream = Mp3Stream::Open(std::move(file), Mp3Decoder::Limits());
        ASSERT_TRUE(stream) << name;
        EXPECT_TRUE(test::AllSamples(*stream) == *inOrder.clip->data()->whole()) << name;
    }
}

}  // namespace
}  // namespace vt
