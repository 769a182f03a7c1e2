// libFuzzer target for the texts the remote configuration brings: the tuning tree ("GameConfig")
// and the song catalogue ("Songs"), read by RemoteGameConfig::FromJsonText, SongData::FromJsonText
// and the catalogue's SongMgr::LoadSong. The first byte chooses the road in: even, the rest of the
// input is the text each reader gets; odd, it is the copy the remote configuration service kept
// on disk from an earlier start, and the readers get the values the service reads back from it.
// Every read must keep the readers' promises: no crash and no throw, a tree whose every setting is
// inside its range, and a tree and a catalogue that read back equal from the text they write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "content/SongMgr.h"
#include "foundations/Config.h"
#include "foundations/RemoteGameConfig.h"
#include "foundations/SongData.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/services/RemoteConfigService.h"

namespace {

// A headless engine holding the catalogue, made once: its packaged assets are an empty folder, so
// a text that is not a catalogue falls back to no songs.
struct Rig {
    std::filesystem::path folder;
    vt::HeadlessBackend backend;
    std::unique_ptr<vt::Engine> engine;
    vt::SongMgr* songs = nullptr;

    Rig() {
        folder = std::filesystem::temp_directory_path() /
                 ("vromtune-fuzz-remote-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "assets");
        vt::Log::SetQuiet(true);
        vt::Engine::Options options;
        options.assetsPath = (folder / "assets").string();
        options.dataPath = folder.string();
        engine = std::make_unique<vt::Engine>(backend, options);
        engine->scenes().Register("Fuzz", [](vt::Scene&) {});
        engine->scenes().LoadScene("Fuzz");
        songs = &engine->CreateGameObject("Songs").AddComponent<vt::SongMgr>();
    }
    ~Rig() {
        engine.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

// Aborts unless every setting of the tree is inside its range.
template <typename Record>
void CheckRanges(const Record& record) {
    Record::Members(record, [](const char*, const auto& field, const auto&... range) {
        if constexpr (sizeof...(range) == 0) {
            CheckRanges(field);
        } else if (!(range.Holds(field) && ...)) {
            std::abort();
        }
    });
}

void ReadTree(const std::string& text) {
    const vt::RemoteGameConfig tree = vt::RemoteGameConfig::FromJsonText(text);
    CheckRanges(tree);
    if (vt::RemoteGameConfig::FromJsonText(tree.ToJsonText()) != tree) {
        std::abort();
    }
    // The catalogue's suggestion reads the tree's rules.
    vt::Config::Remote = tree;
}

void ReadCatalogue(const std::string& text) {
    const vt::SongData data = vt::SongData::FromJsonText(text);
    if (vt::SongData::FromJsonText(data.ToJsonText()) != data) {
        std::abort();
    }
    vt::SongMgr& songs = *TheRig().songs;
    songs.LoadSong(text);
    if (!songs.SongList || !songs.SongListDefault ||
        songs.SongList->size() != songs.SongListDefault->size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < songs.SongList->size(); ++i) {
        if ((*songs.SongList)[i] == (*songs.SongListDefault)[i] ||
            *(*songs.SongList)[i] != *(*songs.SongListDefault)[i]) {
            std::abort();
        }
    }
    if ((songs.GetSuggestSongs(nullptr) == nullptr) != songs.IsEmpty()) {
        std::abort();
    }
    vt::Config::Remote = vt::RemoteGameConfig{};
}

// The service reads its kept copy when it is made, as at a start.
void ReadKeptCopy(const std::string& file) {
    Rig& rig = TheRig();
    const std::string path = (rig.folder / "remote_config.json").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    vt::RemoteConfigService service("", path, rig.engine->mainThread(), nullptr);
    service.SetDefaults({{"GameConfig", "{}"}, {"Songs", ""}});
    ReadTree(service.GetString("GameConfig"));
    ReadCatalogue(service.GetString("Songs"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    TheRig();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        ReadKeptCopy(text);
        return 0;
    }
    ReadTree(text);
    ReadCatalogue(text);
    return 0;
}
