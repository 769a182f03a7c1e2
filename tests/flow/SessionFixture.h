#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameplayContent.h"
#include "content/ContentEnvelope.h"
#include "content/ContentKeyGuard.h"
#include "content/ContentNoteGenerator.h"
#include "content/StreamingAssetLoader.h"
#include "flow/GameMgr.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/Haptics.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "screens/ScreenFixture.h"

namespace vt::test {

// A whole session on the headless engine: the screens of ScreenFixture, the real gameplay, the
// real asset loader reading songs made in the test (an MP3 of silence and a content file with an
// evenly spaced chart), analytics lines and the fake ad network.
class SessionFixture : public ScreenFixture {
protected:
    SessionFixture() {
        std::filesystem::create_directories(assets.path() / "Audios");
        engine->application().SetStreamingAssetsPath(assets.str());
        auto events = std::make_shared<JsonLinesAnalytics>(dataDir.File("analytics.jsonl"));
        analytics = events.get();
        engine->SetService<AnalyticsService>(events);
    }
    // A song file pair: count notes every spacing seconds from first, and an MP3 of silence
    // a second longer than the last note, or as long as given; the content signed for the song
    // of the catalogue at that path ("songN" is "idN") and that audio.
    void WriteSong(const std::string& path, int count, double first = 1.0, double spacing = 0.5,
                   std::optional<double> audioSeconds = std::nullopt) {
        const double seconds = audioSeconds.value_or(first + spacing * count + 1);
        const std::vector<int16_t> silence(static_cast<size_t>(seconds * 22050), 0);
        const std::vector<uint8_t> mp3 = EncodeMp3(silence, 22050, 1);
        Write("Audios/" + path + ".mp3", mp3);
        const std::string id = path.starts_with("song") ? "id" + path.substr(4) : path;
        Write("Audios/" + path + ".bin",
              mKeys.Seal(Chart(count, first, spacing), ContentKeyGuard::Song(id, mp3)));
    }

    // The session on songs song0.. of the catalogue, with every screen and the gameplay wired, as
    // the main scene builds it: every reference set before anything wakes. The screens are handed
    // the session itself.
    GameMgr& MakeSession(const std::vector<SongEntry>& catalogue = ThreeSongs(),
                         bool firstLaunch = false) {
        engine->BeginBatch();
        GameObject& object = Create("Game");
        songs = &object.AddComponent<SongMgr>();
        profile = &object.AddComponent<ProfileMgr>();
        profile->SongMgr = songs;
        game = &object.AddComponent<GameMgr>();
        controls = game;
        game->SongMgr = songs;
        game->ProfileMgr = profile;
        game->Now = [this] { return now; };
        GameObject& cameraObject = Create("MainCamera");
        cameraObject.SetTag("MainCamera");
        game->MainCamera = &cameraObject.AddComponent<Camera>();
        mainAudio = &Create("MainAudio").AddComponent<AudioSource>();
        game->MainAudio = mainAudio;
        gameplay = GameplayContent::BuildGameplay(*engine, *mainAudio);
        gameplay.character->IsGamePause = [this] { return game->IsGamePause(); };
        game->Character = gameplay.character;
        game->Boss = gameplay.boss;
        game->ObstacleMgr = gameplay.obstacleMgr;
        game->UIViewMainMenu = &MakeMainMenu();
        game->UIViewIngame = &MakeIngame();
        game->UIViewLoading = &MakeLoading();
        game->UIViewRevival = &MakeRevival();
        game->UIViewResult = &MakeResult();
        game->UIViewResult->GameCamera = game->MainCamera;
        game->UIViewMainMenu->GameCamera = game->MainCamera;
        MakeLoadingPopup();
        Create("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
        engine->EndBatch();
        LoadCatalogue(catalogue, firstLaunch);
        game->UIViewMainMenu->CreateSongList(*songs->GetSongs());
        return *game;
    }

    // Chooses song index and starts it as the menu does; runs until the tap hint or a failure.
    void StartSong(int index) {
        game->SetSong(Song(index));
        GameEventBus& bus = engine->Service<GameEventBus>();
        bus.Send("select_song");
        game->GameInit();
        RunUntil([this] {
            return game->state() == GameMgr::STATE::TAP_TO_PLAY ||
                   game->state() == GameMgr::STATE::LOADING_FAILED;
        });
    }
    void Tap() {
        backend.TouchDown({540, 600});
        Frames(1);
        backend.TouchUp();
        Frames(1);
    }
    template <typename Condition>
    bool RunUntil(Condition condition, int maxFrames = 60 * 120) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            engine->RunFrame();
        }
        return condition();
    }
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> names;
        for (const auto& record : analytics->records())
            names.push_back(record.event);
        return names;
    }
    int Vibrations() { return engine->Service<Haptics>().count(); }

    TempDir assets;
    GameMgr* game = nullptr;
    GameMgr::Clock::time_point now = GameMgr::Clock::now();
    JsonLinesAnalytics* analytics = nullptr;
    AudioSource* mainAudio = nullptr;
    GameplayContent::Gameplay gameplay;

private:
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream file(assets.File(relative), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // A format 1 file at 120 beats a minute (480 ticks a beat, so 960 ticks a second): a tempo
    // track and the chart track with count notes on every tab, at the same times.
    static std::vector<uint8_t> Chart(int count, double first, double spacing) {
        auto varLength = [](std::vector<uint8_t>& out, uint32_t value) {
            uint8_t bytes[5];
            int n = 0;
            bytes[n++] = value & 0x7F;
            while (value >>= 7)
                bytes[n++] = static_cast<uint8_t>((value & 0x7F) | 0x80);
            while (n > 0)
                out.push_back(bytes[--n]);
        };
        auto chunk = [](std::vector<uint8_t>& file, const char* tag,
                        const std::vector<uint8_t>& body) {
            file.insert(file.end(), tag, tag + 4);
            const uint32_t size = static_cast<uint32_t>(body.size());
            for (int shift = 24; shift >= 0; shift -= 8)
                file.push_back(static_cast<uint8_t>(size >> shift));
            file.insert(file.end(), body.begin(), body.end());
        };
        std::vector<uint8_t> file;
        chunk(file, "MThd", {0, 1, 0, 2, 0x01, 0xE0});
        chunk(file, "MTrk", {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0});
        const std::string name(ContentNoteGenerator::ChartTrackName);
        std::vector<uint8_t> chart = {0, 0xFF, 0x03, static_cast<uint8_t>(name.size())};
        chart.insert(chart.end(), name.begin(), name.end());
        uint32_t tick = 0;
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<uint32_t>(std::llround((first + spacing * i) * 960));
            uint32_t delta = at - tick;
            for (const int lowest : ContentNoteGenerator::lowestNotes) {
                varLength(chart, std::exchange(delta, 0));
                chart.insert(chart.end(), {0x9F, static_cast<uint8_t>(lowest + i % 12), 100});
            }
            delta = 96;
            for (const int lowest : ContentNoteGenerator::lowestNotes) {
                varLength(chart, std::exchange(delta, 0));
                chart.insert(chart.end(), {0x8F, static_cast<uint8_t>(lowest + i % 12), 0});
            }
            tick = at + 96;
        }
        chart.insert(chart.end(), {0, 0xFF, 0x2F, 0});
        chunk(file, "MTrk", chart);
        return file;
    }

protected:
    ContentKeyGuard mKeys;
};

}  // namespace vt::test
