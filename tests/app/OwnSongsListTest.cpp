/*
 * Starts the game from its splash scene, waits for the menu, then adds, removes and rewrites files
 * in the songs folder on disk and checks what the running song list makes of them. Each test
 * writes its first file before ReachMenu, and lets a rescan period pass after every later change
 * before it looks at the list. Entries are found by id, which is "own:" followed by the file name
 * with its extension. An entry can be listed before its file has been examined, so names and
 * reasons are polled for against a real-time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/MainScene.h"
#include "app/OwnSongs.h"
#include "app/SceneTestData.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/SplashScene.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/ui/GameEventBus.h"
#include "screens/MainMenu.h"
#include "support/EngineFixture.h"
#include "tools/OwnTune.h"

namespace vt::test {
namespace {

// The whole main scene up to its menu, with a data folder whose songs folder the test fills.
class OwnSongsListTest : public EngineFixture {
protected:
    void SetUp() override {
        Services::Install(*engine, Settings{});
        SceneSettings settings;
        settings.contentKey = std::string(64, 'a');
        RegisterScenes(*engine, settings);
        mEvents =
            engine->Service<GameEventBus>().AddListener([this](const GameEventMessage& message) {
                // Latches: messages after init_completed leave it true, so RunUntil cannot miss an
                // event that came between two checks.
                mStarted = mStarted || message.eventName == "init_completed";
            });
        std::filesystem::create_directories(songs());
    }

    void TearDown() override {
        // The listener captures this and writes mStarted, so it goes before the base fixture is
        // torn down.
        mEvents.Reset();
        EngineFixture::TearDown();
    }

    std::filesystem::path songs() const { return dataDir.path() / OwnSongs::FolderName; }

    // The profile has to be stored before the splash scene loads, since it is what keeps the menu
    // up instead of a first song. False when RunUntil gave up waiting.
    bool ReachMenu() {
        engine->prefs().SetString(ProfileMgr::KEY_PROFILES, kReturningProfile);
        engine->scenes().LoadScene(SplashScene::kName);
        RunUntil(*engine, [this] { return mStarted; });
        Frames(2);
        return mStarted;
    }

    // Null both when no entry has the id and when there is no SongMgr at all.
    SongRef Listed(const std::string& id) const {
        const SongMgr* list = engine->FindObjectOfType<SongMgr>(true);
        if (!list)
            return nullptr;
        for (const SongRef& song : *list->GetSongs()) {
            if (song->Id == id)
                return song;
        }
        return nullptr;
    }
    int MenuSongs() const {
        const MainMenu* menu = engine->FindObjectOfType<MainMenu>(true);
        // -1 keeps a missing menu distinct from an empty one.
        return menu ? menu->songCount() : -1;
    }

    bool mStarted = false;
    Subscription mEvents;
};

TEST_F(OwnSongsListTest, FilesThatComeAndGoWhileTheMenuIsUpComeAndGoFromTheListKeepingProgress) {
    WriteBytes(songs() / "first.mid", OwnTune(6));
    ASSERT_TRUE(ReachMenu());
    const SongRef first = Listed("own:first.mid");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Locked);
    EXPECT_EQ(first->Tag, OwnSongs::Tag);
    // Later counts are relative to this one, so the number of other songs in the list doesn't
    // matter.
    const int withFirst = MenuSongs();
    first->ProgressFor(1) = {1, 2, 60, 1234};  // an Easy run

    std::filesystem::remove(songs() / "first.mid");
    // One second more than the rescan period, so that a rescan falls within the wait.
    Seconds(OwnSongs::RescanSeconds + 1);
    EXPECT_FALSE(Listed("own:first.mid"));
    EXPECT_EQ(MenuSongs(), withFirst - 1);

    WriteBytes(songs() / "first.mid", OwnTune(6));
    WriteBytes(songs() / "second.midi", OwnTune(6));
    Seconds(OwnSongs::RescanSeconds + 1);
    const SongRef back = Listed("own:first.mid");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ProgressOn(1), (TabProgress{1, 2, 60, 1234}));  // the profile kept it
    EXPECT_EQ(back->Score, 1234);
    EXPECT_EQ(back->Star, 2);
    EXPECT_TRUE(Listed("own:second.midi"));
    // One was taken off and two came back: withFirst - 1 + 2.
    EXPECT_EQ(MenuSongs(), withFirst + 1);

    // A file that is no song is listed with its reason once it has been looked at.
    WriteBytes(songs() / "notes.mid", {'h', 'i'});
    Seconds(OwnSongs::RescanSeconds + 1);
    const SongRef bad = Listed("own:notes.mid");
    ASSERT_TRUE(bad);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The entry counts as playable until its file is examined. On a timeout the loop just ends and
    // the checks below fail.
    while (bad->IsPlayable() && std::chrono::steady_clock::now() < deadline)
        Frames(1);
    EXPECT_EQ(bad->Name, "notes");
    EXPECT_EQ(bad->Unplayable, "not a MIDI file");
}

// A file the player edits while the menu is up is made again: a damaged one mended becomes the
// song it now holds, under the same entry of the list.
TEST_F(OwnSongsListTest, AFileChangedWhileTheMenuIsUpIsMadeAgain) {
    if (!std::filesystem::exists(OwnSongImport::Options{}.soundFont))
        GTEST_SKIP() << "no sound font";
    WriteBytes(songs() / "tune.mid", {'h', 'i'});
    ASSERT_TRUE(ReachMenu());
    const SongRef song = Listed("own:tune.mid");
    ASSERT_TRUE(song);
    // Polls the entry already held, not a fresh lookup, until name and reason both match in the
    // same frame.
    const auto madeAs = [this, &song](const std::string& name, const std::string& unplayable) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((song->Name != name || song->Unplayable != unplayable) &&
               std::chrono::steady_clock::now() < deadline)
            Frames(1);
        return song->Name == name && song->Unplayable == unplayable;
    };
    // Waiting for the failure first makes the rewrite below a change to a file already examined.
    ASSERT_TRUE(madeAs("tune", "not a MIDI file")) << song->Name;

    WriteBytes(songs() / "tune.mid", OwnTune(6, "Mended"));
    Seconds(OwnSongs::RescanSeconds + 1);
    EXPECT_TRUE(madeAs("Mended", "")) << song->Name << ": " << song->Unplayable;
    // Compares the references, not the ids: the entry was updated in place, so a holder of the old
    // one sees the mended song.
    EXPECT_EQ(Listed("own:tune.mid"), song);
}

}  // namespace
}  // namespace vt::test
