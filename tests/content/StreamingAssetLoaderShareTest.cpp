#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/StreamingAssetLoaderFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

// One decode serves every request for a song: the menu's preview and the run's load of the same
// file, at once or one after the other while the first clip is still held.

namespace vt {
namespace {

using test::LoadAnswer;

class StreamingAssetLoaderShareTest : public test::StreamingAssetLoaderFixture {
protected:
    int64_t Decodes() { return engine->Service<AudioDecoder>().decodes(); }
};

TEST_F(StreamingAssetLoaderShareTest, ASecondRequestWhileTheFirstDecodesJoinsIt) {
    LoadAnswer preview, run;
    LoadAudio("song1.mp3", preview);
    Frames(2);  // the song's content file, then the audio, is in; the decode runs
    ASSERT_EQ(Decodes(), 1);
    EXPECT_EQ(engine->mainThread().pendingWork(), 1) << "the decode is under way";
    LoadAudio("song1.mp3", run);
    Wait(preview);
    Wait(run);
    ASSERT_TRUE(preview.clip);
    ASSERT_TRUE(run.clip);
    EXPECT_EQ(Decodes(), 1);
    EXPECT_EQ(preview.clip->data(), run.clip->data());
    EXPECT_EQ(run.clip->samples(), preview.clip->samples());
    EXPECT_EQ(run.clip->name(), "song1.mp3");
    // Each asker lets go of the samples on its own: the preview's going leaves the run's song.
    EXPECT_NE(preview.clip, run.clip);
    preview.clip->UnloadAudioData();
    EXPECT_TRUE(run.clip->isLoaded());
}

TEST_F(StreamingAssetLoaderShareTest, ARequestAfterTheDecodeSharesTheClipWhileItIsHeld) {
    LoadAnswer first;
    LoadAudio("song1.mp3", first);
    Wait(first);
    ASSERT_TRUE(first.clip);
    LoadAnswer again;
    LoadAudio("song1.mp3", again);
    EXPECT_EQ(again.calls, 0) << "answered on a later frame, not inside the call";
    Wait(again);
    ASSERT_TRUE(again.clip);
    EXPECT_EQ(again.clip->data(), first.clip->data());
    EXPECT_EQ(Decodes(), 1);
}

// A request that would share samples someone holds is abandoned as any load is: it never
// answers, though its answer needs no download and no decode.
TEST_F(StreamingAssetLoaderShareTest, ACancelledRequestForHeldSamplesNeverAnswers) {
    LoadAnswer first;
    LoadAudio("song1.mp3", first);
    Wait(first);
    ASSERT_TRUE(first.clip);
    LoadAnswer cancelled;
    Loader().Cancel(LoadAudio("song1.mp3", cancelled));
    EXPECT_EQ(Loader().pendingLoads(), 0);
    Frames(5);
    EXPECT_EQ(cancelled.calls, 0);
}

// A song of the player's own still being made: the load waits, telling how far the making is.
TEST_F(StreamingAssetLoaderShareTest, ALoadWaitsForAFileStillBeingMade) {
    const std::string url = Loader().GetPath("Audios", "song1.mp3");
    std::optional<float> making = 0.25f;
    Loader().Preparing = [&](const std::string& asked) {
        return asked == url ? making : std::nullopt;
    };
    LoadAnswer answer;
    LoadAudio("song1.mp3", answer);
    Frames(10);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(Decodes(), 0);
    ASSERT_FALSE(answer.progress.empty());
    EXPECT_EQ(answer.progress.back(), 0.25f);
    making.reset();
    Wait(answer);
    EXPECT_TRUE(answer.clip);
    Loader().Preparing = {};
}

// A song of the player's own that was made again is decoded again, though the old clip is held.
TEST_F(StreamingAssetLoaderShareTest, AForgottenClipIsDecodedAgainWhileItIsHeld) {
    LoadAnswer first;
    LoadAudio("song1.mp3", first);
    Wait(first);
    ASSERT_TRUE(first.clip);
    Loader().ForgetClip(Loader().GetPath("Audios", "song1.mp3"));
    LoadAnswer again;
    LoadAudio("song1.mp3", again);
    Wait(again);
    ASSERT_TRUE(again.clip);
    EXPECT_NE(again.clip->data(), first.clip->data());
    EXPECT_EQ(Decodes(), 2);
}

TEST_F(StreamingAssetLoaderShareTest, OnceNobodyHoldsTheSamplesTheFileIsDecodedAgain) {
    LoadAnswer first;
    LoadAudio("song1.mp3", first);
    Wait(first);
    ASSERT_TRUE(first.clip);
    std::weak_ptr<const PcmSource> samples = first.clip->data();
    first.clip->UnloadAudioData();
    EXPECT_TRUE(samples.expired()) << "the loader keeps no song in memory";
    LoadAnswer again;
    LoadAudio("song1.mp3", again);
    Wait(again);
    ASSERT_TRUE(again.clip);
    EXPECT_TRUE(again.clip->isLoaded());
    EXPECT_EQ(Decodes(), 2);
}

TEST_F(StreamingAssetLoaderShareTest, ARequestNoLongerWantedWhenTheBytesComeIsNotDecoded) {
    bool previewWanted = true;
    LoadAnswer preview;
    Loader().LoadAudioClip(
        "song1.mp3", "Audios", "song1", {},
        [&preview](std::shared_ptr<AudioClip> clip) {
            ++preview.calls;
            preview.clip = std::move(clip);
        },
        [&previewWanted] { return previewWanted; });
    previewWanted = false;
    Wait(preview);
    EXPECT_FALSE(preview.clip);
    EXPECT_EQ(Decodes(), 0);
}

TEST_F(StreamingAssetLoaderShareTest, AJoinedLoadStillDecodesForTheOneWhoWantsIt) {
    bool previewWanted = true;
    LoadAnswer preview, run;
    Loader().LoadAudioClip(
        "song1.mp3", "Audios", "song1", {},
        [&preview](std::shared_ptr<AudioClip> clip) {
            ++preview.calls;
            preview.clip = std::move(clip);
        },
        [&previewWanted] { return previewWanted; });
    LoadAudio("song1.mp3", run);
    previewWanted = false;
    Wait(run);
    EXPECT_EQ(preview.calls, 1);
    EXPECT_FALSE(preview.clip);
    ASSERT_TRUE(run.clip);
    EXPECT_TRUE(run.clip->isLoaded());
    EXPECT_EQ(Decodes(), 1);
}

TEST_F(StreamingAssetLoaderShareTest, DifferentFilesDecodeApart) {
    test::WriteBytes(assets.File("Audios/song2.mp3"), Mp3());
    test::WriteBytes(assets.File("Audios/song2.bin"), key.Seal(Chart(), Bound("song2")));
    LoadAnswer one, two;
    LoadAudio("song1.mp3", one);
    LoadAudio("song2.mp3", two, "song2");
    Wait(one);
    Wait(two);
    ASSERT_TRUE(one.clip);
    ASSERT_TRUE(two.clip);
    EXPECT_NE(one.clip->data(), two.clip->data());
    EXPECT_EQ(Decodes(), 2);
}

// A request shares a clip only with requests for the same song: one that names another song
// for the same file is checked on its own, and refused.
TEST_F(StreamingAssetLoaderShareTest, ARequestForTheSameFileAsAnotherSongIsCheckedOnItsOwn) {
    LoadAnswer song, impostor, after;
    LoadAudio("song1.mp3", song);
    LoadAudio("song1.mp3", impostor, "song2");
    Wait(song);
    Wait(impostor);
    ASSERT_TRUE(song.clip);
    EXPECT_FALSE(impostor.clip);
    LoadAudio("song1.mp3", after, "song2");  // while song1's samples are held
    Wait(after);
    EXPECT_FALSE(after.clip);
    EXPECT_EQ(log.CountContaining("song1.bin could not be loaded: the song content was signed "
                                  "for the song \"song1\", not for \"song2\""),
              2);
}

}  // namespace
}  // namespace vt
