#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"
#include "content/ContentKeyGuard.h"
#include "content/ContentNoteGenerator.h"
#include "content/MidiBytes.h"
#include "content/StreamingAssetLoader.h"
#include "foundations/Config.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/net/NetFrames.h"
#include "support/EngineFixture.h"

namespace vt::test {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// What one load reported: how often its callback ran, with what, and the progress it heard
// (with the frame of each report).
struct LoadAnswer {
    int calls = 0;
    std::shared_ptr<AudioClip> clip;
    NoteList notes;
    std::optional<std::string> text;
    bool status = false;
    std::vector<float> progress;
    std::vector<long> progressFrames;
};

// The loader on a headless engine, with a packaged-asset folder of its own holding song1.mp3
// (a short tone made by LAME) and song1.bin (a three-note chart sealed with the test's key for
// the song "song1" and that audio).
class StreamingAssetLoaderFixture : public EngineFixture {
protected:
    StreamingAssetLoaderFixture() {
        std::filesystem::create_directories(assets.path() / "Audios");
        WriteBytes(assets.File("Audios/song1.mp3"), Mp3());
        WriteBytes(assets.File("Audios/song1.bin"), Content());
        engine->application().SetStreamingAssetsPath(assets.str());
    }

    // The loader, placed as a scene places it, on first use.
    StreamingAssetLoader& Loader() {
        if (!StreamingAssetLoader::Registered())
            Create("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
        return *StreamingAssetLoader::Instance();
    }

    static const std::vector<uint8_t>& Mp3() {
        static const std::vector<uint8_t> mp3 = EncodeMp3(SineTone(440, 0.3, 44100, 1), 44100, 1);
        return mp3;
    }
    std::vector<uint8_t> Content() const { return key.Seal(Chart(), Bound("song1")); }
    // The song id bound to the fixture's audio.
    static SongBinding Bound(const std::string& id) { return ContentKeyGuard::Song(id, Mp3()); }
    static std::vector<uint8_t> Chart() {
        MidiBytes midi(1, 480);
        midi.Track().Tempo(0, 500000).NoteOn(0, 0, 60).End();
        const int easy = ContentNoteGenerator::lowestNotes[1];
        midi.Track()
            .Name(0, std::string(ContentNoteGenerator::ChartTrackName))
            .NoteOn(480, 15, easy)
            .NoteOn(480, 15, easy + 1)
            .NoteOn(480, 15, easy + 2)
            .End();
        return midi.Bytes();
    }

    std::string CachePath(const std::string& name) { return Loader().cache().PathOf(name); }
    bool Cached(const std::string& name) { return std::filesystem::exists(CachePath(name)); }

    StreamingAssetLoader::LoadId LoadAudio(const std::string& url, LoadAnswer& answer,
                                           const std::string& songId = "song1") {
        return Loader().LoadAudioClip(url, "Audios", songId, Progress(answer),
                                      [&answer](auto clip) {
                                          ++answer.calls;
                                          answer.clip = std::move(clip);
                                      });
    }
    StreamingAssetLoader::LoadId LoadContent(const std::string& url, LoadAnswer& answer,
                                             Difficulty difficulty = Difficulty::Easy,
                                             std::optional<double> audioSeconds = std::nullopt,
                                             const std::string& songId = "song1") {
        return Loader().LoadVelorinContentFile(
            url, "Audios", songId, difficulty, Progress(answer),
            [&answer](NoteList notes) {
                ++answer.calls;
                answer.notes = std::move(notes);
            },
            audioSeconds);
    }
    void LoadText(const std::string& url, LoadAnswer& answer) {
        Loader().LoadString(url, "Audios", [&answer](std::optional<std::string> text) {
            ++answer.calls;
            answer.text = std::move(text);
        });
    }
    void Ping(LoadAnswer& answer) {
        Loader().CheckInternet([&answer](bool status) {
            ++answer.calls;
            answer.status = status;
        });
    }

    // Runs frames until the callback came, and a few more, to show that it comes once.
    void Wait(const LoadAnswer& answer) {
        ASSERT_TRUE(RunFramesUntil(*engine, [&answer] { return answer.calls > 0; }));
        Frames(3);
        EXPECT_EQ(answer.calls, 1);
    }

    ContentKeyGuard key;
    TempDir assets;
    LogCapture log;

private:
    StreamingAssetLoader::ProgressCallback Progress(LoadAnswer& answer) {
        return [this, &answer](float share) {
            answer.progress.push_back(share);
            answer.progressFrames.push_back(engine->time().frameCount());
        };
    }
};

// Makes the next loader a test build's (no cache lookups) for the life of the guard.
class TestBuildGuard {
public:
    TestBuildGuard() : mWas(Config::IsTestBuild) { Config::IsTestBuild = true; }
    ~TestBuildGuard() { Config::IsTestBuild = mWas; }
    TestBuildGuard(const TestBuildGuard&) = delete;
    TestBuildGuard& operator=(const TestBuildGuard&) = delete;

private:
    bool mWas;
};

}  // namespace vt::test
