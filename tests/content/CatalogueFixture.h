#pragma once

#include <string>
#include <vector>

#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "foundations/Config.h"
#include "foundations/SongData.h"
#include "platform/engine/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace vt::test {

// A catalogue and a profile on a headless engine whose key-value store lives in the test's own
// data folder. Songs() makes catalogue texts in code.
class CatalogueFixture : public EngineFixture {
public:
    // A song "sN" for each entry: locked?, diamond, tag, completed?
    struct Entry {
        bool locked = true;
        int diamond = 0;
        std::string tag = "hidden";
        bool completed = false;
    };

protected:
    CatalogueFixture() {
        GameObject& object = Create("Progress");
        songs = &object.AddComponent<SongMgr>();
        profile = &object.AddComponent<ProfileMgr>();
        profile->SongMgr = songs;
    }
    void TearDown() override {
        Config::Remote = RemoteGameConfig{};
        EngineFixture::TearDown();
    }

    static std::string Songs(const std::vector<Entry>& entries) {
        SongData data;
        for (size_t i = 0; i < entries.size(); ++i) {
            SongInfo song;
            song.Id = "s" + std::to_string(i);
            song.Name = "Song " + std::to_string(i);
            song.Path = "song" + std::to_string(i);
            song.Locked = entries[i].locked;
            song.Diamond = entries[i].diamond;
            song.Tag = entries[i].tag;
            song.Completed = entries[i].completed;
            data.List.push_back(song);
        }
        return data.ToJsonText();
    }
    // Loads the catalogue and initialises the profile, as start-up does.
    void Start(const std::string& catalogue) {
        songs->LoadSong(catalogue);
        profile->Init();
    }
    // A second start on the same store: new components, the same data folder.
    void Restart(const std::string& catalogue) {
        GameObject& object = Create("Progress2");
        songs = &object.AddComponent<SongMgr>();
        profile = &object.AddComponent<ProfileMgr>();
        profile->SongMgr = songs;
        Start(catalogue);
    }
    // The store as the next launch reads it, once the engine's saves are on the disk.
    KeyValueStore Reopened() const {
        engine->FlushPrefs();
        return KeyValueStore(dataDir.File("prefs.json"));
    }

    SongMgr* songs = nullptr;
    ProfileMgr* profile = nullptr;
};

}  // namespace vt::test
