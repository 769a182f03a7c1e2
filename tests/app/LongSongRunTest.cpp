#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "content/ContentEnvelope.h"
#include "platform/audio/Mp3Fixture.h"
#include "support/TempDir.h"
#include "tools/ChartMaker.h"
#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"
#include "tools/SongBuilder.h"

namespace vt {
namespace {

constexpr double kMinutes = 17;
constexpr int kTicksPerBeat = 480;  // at 120 beats a minute: half a second a beat

// A piano tune of the given length: a note on every beat, walking up and down a scale.
std::vector<uint8_t> LongTune(double minutes) {
    MidiTrackWriter track;
    track.Meta(0, 0x51, std::string("\x07\xA1\x20", 3));
    const auto beats = static_cast<uint64_t>(minutes * 60 * 2);
    static constexpr uint8_t kScale[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62};
    for (uint64_t beat = 0; beat < beats; ++beat) {
        const uint8_t note = kScale[beat % std::size(kScale)];
        track.NoteOn(beat * kTicksPerBeat, 0, note, 100);
        track.NoteOff(beat * kTicksPerBeat + kTicksPerBeat / 2, 0, note);
    }
    MidiChunks song;
    song.format = 0;
    song.division = kTicksPerBeat;
    song.AddTrack(track.Finish(beats * kTicksPerBeat));
    return song.Join();
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The packaged assets with one song of its own in the catalogue: the tune charted by the content
// tool's chart maker and sealed with the game's key, and an MP3 of silence a little longer.
class LongSongRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path packaged = test::AssetsDir();
        if (!std::filesystem::exists(packaged / "settings.json"))
            GTEST_SKIP() << "the packaged assets are not built";
        for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
            const std::string name = entry.path().filename().string();
            if (name != "Audios" && name != "Songs.json" && name != "settings.json")
                std::filesystem::create_symlink(entry.path(), assets.path() / name);
        }
        std::filesystem::create_directories(assets.path() / "Audios");

        // The song is signed by a publisher of the test's own, whose public key the settings
        // carry in place of the build's.
        auto settings = nlohmann::json::parse(test::ReadText(packaged / "settings.json"));
        const auto key = ContentEnvelope::ParseKeyHex(settings["contentKey"].get<std::string>());
        ASSERT_TRUE(key);
        ASSERT_GE(sodium_init(), 0);
        ContentEnvelope::PublicKey publicKey{};
        ContentEnvelope::SigningKey signer{};
        crypto_sign_keypair(publicKey.data(), signer.data());
        settings["contentPublicKey"] = ContentEnvelope::Hex(publicKey);
        std::ofstream(assets.path() / "settings.json") << settings.dump(2);
        std::string error;
        const std::optional<std::vector<uint8_t>> charted =
            ChartMaker::ChartMidi(LongTune(kMinutes), error);
        ASSERT_TRUE(charted) << error;
        const std::vector<int16_t> silence(static_cast<size_t>((kMinutes * 60 + 3) * 22050), 0);
        const std::vector<uint8_t> mp3 = test::EncodeMp3(silence, 22050, 1, {"-b", "32"});
        ASSERT_FALSE(mp3.empty()) << "lame did not run";
        WriteFile(assets.path() / "Audios" / "long-song.mp3", mp3);
        WriteFile(
            assets.path() / "Audios" / "long-song.bin",
            ContentEnvelope::Seal(*charted, {"long-song", SongBinding::HashOf(mp3)}, *key, signer));

        SongBuilder::Song song;
        song.Id = "long-song";
        song.Name = "Long Song";
        song.Path = "long-song";
        song.Locked = false;
        std::ofstream(assets.path() / "Songs.json") << SongBuilder::CatalogueText({song});
    }

    test::TempDir assets;
    test::TempDir data;
};

// A song of seventeen minutes is played to its result: no game time passes while it decodes.
TEST_F(LongSongRunTest, APerfectRunOfASeventeenMinuteSongReachesItsResult) {
    const nlohmann::json report = test::PlayHeadless("perfect", "long-song", 5, assets.str(), data);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["percent"], 100);
    EXPECT_EQ(report["collisions"], 0);
    EXPECT_GT(report["notes"].get<int>(), 500);
    EXPECT_EQ(report["beats"], report["notes"]);
    const double loading = test::StateTime(report, "LOADING");
    const double playing = test::StateTime(report, "PLAYING");
    const double result = test::StateTime(report, "RESULT");
    EXPECT_LT(playing - loading, 0.2);
    EXPECT_GT(result - playing, kMinutes * 60);
}

}  // namespace
}  // namespace vt
