#include "tools/SongRenderer.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tools/ChartMaker.h"
#include "tools/SongFiles.h"

namespace vt {
namespace {

TEST(SongRenderer, RendersACartedSongToAnMp3) {
    const SongRenderer::Options options;
    if (!std::filesystem::exists(options.soundFont)) {
        GTEST_SKIP() << "no sound font at " << options.soundFont;
    }
    std::string error;
    const auto charted = ChartMaker::ChartMidi(test::SmallSong({0, 480, 960}), error);
    ASSERT_TRUE(charted) << error;
    test::TempDir dir;
    const auto mp3 = dir.path() / "Audios" / "song.mp3";
    ASSERT_TRUE(SongRenderer::Render(*charted, mp3, options, error)) << error;
    const auto audio = ToolFiles::Read(mp3, error);
    ASSERT_TRUE(audio) << error;
    ASSERT_GT(audio->size(), 1000u);
    // An ID3 tag or an MPEG frame sync starts the file.
    const bool id3 = (*audio)[0] == 'I' && (*audio)[1] == 'D' && (*audio)[2] == '3';
    const bool sync = (*audio)[0] == 0xFF && ((*audio)[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || sync);
}

TEST(SongRenderer, FailsWithAReasonForAMissingSoundFontOrSynthesiser) {
    test::TempDir dir;
    std::string error;
    SongRenderer::Options options;
    options.soundFont = dir.path() / "none.sf2";
    EXPECT_FALSE(
        SongRenderer::Render(test::SmallSong({0, 480}), dir.path() / "a.mp3", options, error));
    EXPECT_NE(error.find("sound font not found"), std::string::npos) << error;

    options = SongRenderer::Options();
    options.fluidsynth = "no-such-synthesiser";
    if (std::filesystem::exists(options.soundFont)) {
        EXPECT_FALSE(
            SongRenderer::Render(test::SmallSong({0, 480}), dir.path() / "a.mp3", options, error));
        EXPECT_NE(error.find("cannot run no-such-synthesiser"), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.mp3"));
}

}  // namespace
}  // namespace vt
