#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ScreenFixture.h"
#include "content/ContentKeyGuard.h"
#include "content/Profiles.h"
#include "content/StreamingAssetLoader.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "screens/ViewKit.h"

namespace vt {
namespace {

constexpr int kRate = 44100;
constexpr double kSectionSeconds = 0.5;

// The preview every song plays: a 1 kHz tone, loud, then quiet, then nearly as loud again.
std::vector<int16_t> PreviewTone() {
    std::vector<int16_t> pcm;
    for (double amplitude : {0.8, 0.3, 0.7}) {
        const auto section = test::SineTone(1000, kSectionSeconds, kRate, 1, amplitude);
        pcm.insert(pcm.end(), section.begin(), section.end());
    }
    return pcm;
}

// The menu of a started game: the catalogue and profile loaded, the list built, then the view
// shown, as start-up and the flow graph do it. Songs play from a packaged-asset folder of the
// test's own, where songN.mp3 is the preview tone.
class MainMenuTest : public test::ScreenFixture {
protected:
    static void SetUpTestSuite() {
        if (tone.empty())
            tone = test::EncodeMp3(PreviewTone(), kRate, 1);
    }
    void SetUp() override {
        if (tone.empty())
            GTEST_SKIP() << "lame is not installed";
        const std::filesystem::path audios = assetsDir.path() / "Audios";
        std::filesystem::create_directories(audios);
        // Each preview is the audio its song's content was signed with.
        for (int i = 0; i < 3; ++i) {
            const std::string base = (audios / ("song" + std::to_string(i))).string();
            std::ofstream(base + ".mp3", std::ios::binary)
                .write(reinterpret_cast<const char*>(tone.data()),
                       static_cast<std::streamsize>(tone.size()));
            const std::vector<uint8_t> content =
                keys.Seal({}, test::ContentKeyGuard::Song("id" + std::to_string(i), tone));
            std::ofstream(base + ".bin", std::ios::binary)
                .write(reinterpret_cast<const char*>(content.data()),
                       static_cast<std::streamsize>(content.size()));
        }
        engine->application().SetStreamingAssetsPath(assetsDir.str());
    }

    MainMenu& StartMenu(const std::vector<SongEntry>& entries = ThreeSongs(),
                        bool firstLaunch = false, const std::string& lastSongId = "") {
        MakeCatalogue(entries, firstLaunch);
        Create("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
        // The session answers the last song from the profile's id.
        session.lastSongIndex = songs->GetSongIndexById(lastSongId);
        menu = &MakeMainMenu();
        menu->CreateSongList(*songs->GetSongs());
        Show(*menu);
        return *menu;
    }
    SelectSong& Cell(int index) const { return *menu->GetCell(index); }
    bool WaitForPreview(const SelectSong& cell) {
        return FramesUntil([&] { return menu->mSongCurrent == &cell; });
    }
    int Fires() const { return menu->UICharacter->PSFire->playCount(); }
    ScrollList& List() const {
        return *menu->ScrollView->parent()->gameObject().GetComponent<ScrollList>();
    }
    // Far more songs than the list's window (six 200-high cells) shows: song i is "Song i",
    // locked when i % 3 == 1, with i % 4 stars, tagged "NEW" when i % 5 == 0. Only songs 0..2
    // have a preview.
    static std::vector<SongEntry> ManySongs() {
        std::vector<SongEntry> entries;
        for (int i = 0; i < 200; ++i)
            entries.emplace_back("Song " + std::to_string(i), i % 3 == 1, i % 4,
                                 i % 5 == 0 ? "NEW" : "hidden");
        return entries;
    }
    // Each cell that shows a song shows that song's own title, stars, lock face and badge, and
    // is the menu's cell for it.
    void ExpectEveryCellShowsItsSong() {
        int shown = 0;
        for (GameObject* object : menu->mObjectSongs) {
            if (!object->activeSelf())
                continue;
            SelectSong& cell = *object->GetComponent<SelectSong>();
            const int index = menu->IndexOf(cell);
            ASSERT_GE(index, 0);
            ++shown;
            EXPECT_EQ(menu->GetCell(index), &cell);
            const SongRef& song = Song(index);
            EXPECT_EQ(cell.GetSongInfo(), song);
            EXPECT_EQ(cell.Title->text(), "SONG " + std::to_string(index));
            const bool locked = profile->IsSongLocked(index);
            EXPECT_EQ(cell.IsLocked(), locked) << index;
            EXPECT_EQ(Visible(cell.ObjectUnlock), locked) << index;
            EXPECT_EQ(Visible(cell.ObjectPlay), !locked) << index;
            for (int star = 0; star < 3; ++star)
                EXPECT_EQ(cell.m_ObjectStars[star]->activeSelf(), star < EasyStars(*song)) << index;
            EXPECT_EQ(Visible(cell.ObjectTag), !song->IsTagHidden()) << index;
        }
        EXPECT_GE(shown, 6);
    }
    static int EasyStars(const SongInfo& song) {
        return song.ProgressOn(static_cast<int>(Difficulty::Easy)).Star;
    }
    // A run on Easy earned song index that many stars.
    void Earn(int index, int stars) {
        profile->UpdateSongProcess(Song(index), Difficulty::Easy, stars, 0);
    }
    bool FiresThisFrame() {
        const int before = Fires();
        Frames(1);
        return Fires() > before;
    }

    static inline std::vector<uint8_t> tone;
    test::ContentKeyGuard keys;
    test::TempDir assetsDir;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstLaunchUnlocksAndStartsTheFirstSongAtOnce) {
    StartMenu({{"First Song", true}, {"Second Song", true}}, true);
    EXPECT_EQ(menu->mObjectSongs.size(), 2u);
    EXPECT_FALSE(Cell(0).IsLocked());
    EXPECT_TRUE(Cell(1).IsLocked());
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(0));
    const auto saved = Profiles::FromJsonText(engine->prefs().GetString(ProfileMgr::KEY_PROFILES));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->IsFirstLaunch);
    const SongProgress* first = saved->Find(Song(0)->Id);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Unlocked);
    // No preview was asked for.
    Seconds(0.5);
    EXPECT_EQ(menu->mSongCurrent, nullptr);
    EXPECT_EQ(menu->MainAudio->clip(), nullptr);
}

TEST_F(MainMenuTest, TheListHoldsOneCellPerSongThenThePrivacyEntry) {
    StartMenu();
    ASSERT_EQ(menu->ScrollView->childCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(&menu->ScrollView->GetChild(i)->gameObject(), menu->mObjectSongs[i]);
        EXPECT_EQ(Cell(i).GetSongInfo(), Song(i));
    }
    EXPECT_EQ(menu->ScrollView->GetChild(3)->gameObject().name(), "Privacy");
    // Built once per run of the application.
    menu->CreateSongList(*songs->GetSongs());
    EXPECT_EQ(menu->ScrollView->childCount(), 4);
    EXPECT_EQ(menu->mObjectSongs.size(), 3u);
}

struct LastSongCase {
    std::string name;
    std::string lastSongId;
    int index;
    std::string caption;
};

class MainMenuLastSongTest : public MainMenuTest,
                             public ::testing::WithParamInterface<LastSongCase> {};

TEST_P(MainMenuLastSongTest, ShowingPreviewsTheLastPlayedSong) {
    const LastSongCase& c = GetParam();
    StartMenu(ThreeSongs(), false, c.lastSongId);
    EXPECT_EQ(menu->QuickPlayTitle->text(), c.caption);
    ASSERT_TRUE(WaitForPreview(Cell(c.index)));
    ASSERT_NE(menu->MainAudio->clip(), nullptr);
    EXPECT_TRUE(menu->MainAudio->isPlaying());
    EXPECT_TRUE(menu->MainAudio->loop());
    EXPECT_EQ(menu->Particle->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Songs, MainMenuLastSongTest,
                         ::testing::Values(LastSongCase{"NoneRecorded", "", 0, "FIRST SONG"},
                                           LastSongCase{"Recorded", "id2", 2, "THIRD SONG"},
                                           LastSongCase{"NoLongerInTheCatalogue", "gone", 0,
                                                        "FIRST SONG"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MainMenuTest, QuickPlayBeforeAnyPreviewHasLoadedDoesNothing) {
    StartMenu();
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(Count("select_song"), 0);
}

TEST_F(MainMenuTest, QuickPlayPlaysTheLastLoadedPreview) {
    StartMenu();
    ASSERT_TRUE(WaitForPreview(Cell(0)));
    Cell(2).Listen();
    ASSERT_TRUE(WaitForPreview(Cell(2)));
    TapOn(*menu->ButtonQuickPlay);
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(2));
    EXPECT_EQ(menu->QuickPlayTitle->text(), "FIRST SONG");  // the caption is not the preview
}

TEST_F(MainMenuTest, APreviewThatCannotLoadStaysSilentButStillSetsQuickPlay) {
    StartMenu({{"Missing", false, 0, "hidden", "missing"}, {"Second Song"}});
    ASSERT_TRUE(WaitForPreview(Cell(0)));
    EXPECT_EQ(menu->MainAudio->clip(), nullptr);
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(0));
}

// A file of the player's own that is no song: its cell says why in full and offers neither a
// play nor a preview; a press on it plays nothing, and the quick-play button never names it,
// whether it was found out before the list was built or once the menu was up.
struct UnplayableCase {
    std::string name;
    int index;               // the song that cannot be played
    std::string lastSongId;  // the last played
    bool madeWhileShown;     // found out after the menu was shown (and its preview asked for)
    std::string reason;
    int quickPlay;  // the song the quick-play button names then
};

class MainMenuUnplayableTest : public MainMenuTest,
                               public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(MainMenuUnplayableTest, ItsCellSaysWhyAndNothingPlaysIt) {
    const UnplayableCase& c = GetParam();
    const std::vector<SongEntry> entries = {{"First Song"}, {"Second Song"}, {"Third Song"}};
    if (c.madeWhileShown) {
        StartMenu(entries, false, c.lastSongId);
        Song(c.index)->Unplayable = c.reason;
        menu->RefreshSongList(*songs->GetSongs());
    } else {
        MakeCatalogue(entries);
        Song(c.index)->Unplayable = c.reason;
        Create("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
        session.lastSongIndex = songs->GetSongIndexById(c.lastSongId);
        menu = &MakeMainMenu();
        menu->CreateSongList(*songs->GetSongs());
        Show(*menu);
    }
    Frames(1);
    SelectSong& cell = Cell(c.index);
    EXPECT_FALSE(cell.IsPlayable());
    EXPECT_FALSE(Visible(cell.ObjectPlay));
    EXPECT_FALSE(Visible(cell.ObjectUnlock));
    EXPECT_FALSE(Visible(cell.ObjectStarContainer));
    EXPECT_FALSE(Visible(cell.ObjectListen));
    EXPECT_TRUE(Visible(cell.TextReason));
    EXPECT_EQ(cell.TextReason->text(), "Can't be played: " + c.reason);
    EXPECT_EQ(cell.Title->text(), ViewKit::Upper(Song(c.index)->Name));
    // The other cells are as they were.
    const int other = (c.index + 1) % 3;
    EXPECT_TRUE(Visible(Cell(other).ObjectPlay));
    EXPECT_FALSE(Visible(Cell(other).TextReason));

    EXPECT_EQ(menu->QuickPlayIndex(), c.quickPlay);
    EXPECT_EQ(menu->QuickPlayTitle->text(), ViewKit::Upper(Song(c.quickPlay)->Name));
    ASSERT_TRUE(WaitForPreview(Cell(c.quickPlay)));
    cell.Listen();
    Seconds(0.5);
    EXPECT_EQ(menu->mSongCurrent, &Cell(c.quickPlay)) << "no preview of it";
    TapOn(*cell.ButtonPlay);
    EXPECT_EQ(Count("select_song"), 0);
    EXPECT_NE(session.song, Song(c.index));
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(c.quickPlay));
}

INSTANTIATE_TEST_SUITE_P(
    Songs, MainMenuUnplayableTest,
    ::testing::Values(UnplayableCase{"AnyOther", 1, "", false, "not a MIDI file", 0},
                      UnplayableCase{"TheFirst", 0, "", false, "damaged file", 1},
                      UnplayableCase{"TheLastPlayed", 2, "id2", false, "too few notes", 0},
                      UnplayableCase{
                          "TheLastPlayedFoundOutWhileShown", 2, "id2", true,
                          "no sound (the sound font /usr/share/sounds/sf2/FluidR3_GM.sf2 cannot be "
                          "read: No such file or directory)",
                          0},
                      UnplayableCase{"TheFirstFoundOutWhileItsPreviewPlays", 0, "", true,
                                     "longer than an hour", 1}),
    [](const auto& info) { return info.param.name; });

// A preview asked for before its song turned out not to be playable is not installed when it
// comes: the quick play stays with the preview before it.
TEST_F(MainMenuTest, APreviewOfASongFoundNotPlayableMeanwhileIsLeftOut) {
    StartMenu();
    ASSERT_TRUE(WaitForPreview(Cell(0)));
    Cell(2).Listen();
    Song(2)->Unplayable = "damaged file";
    // Time for the tone's decode on its worker, a few milliseconds.
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(menu->mSongCurrent, &Cell(0));
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(session.song, Song(0));
}

// Nothing in the list can be played: the quick-play button says so and plays nothing.
TEST_F(MainMenuTest, WithNoPlayableSongQuickPlayOffersNone) {
    MakeCatalogue({{"First Song"}});
    Song(0)->Unplayable = "damaged file";
    Create("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
    menu = &MakeMainMenu();
    menu->CreateSongList(*songs->GetSongs());
    Show(*menu);
    Seconds(0.5);
    EXPECT_EQ(menu->QuickPlayIndex(), -1);
    EXPECT_EQ(menu->QuickPlayTitle->text(), MainMenu::kNoSongsText);
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(Count("select_song"), 0);
    EXPECT_EQ(menu->MainAudio->clip(), nullptr);
}

// The preview control of the cell whose preview plays says so, and only that one.
TEST_F(MainMenuTest, TheCellOfThePlayingPreviewSaysSo) {
    StartMenu();
    ASSERT_TRUE(WaitForPreview(Cell(0)));
    EXPECT_EQ(Cell(0).TextListen->text(), SelectSong::kPlayingText);
    EXPECT_EQ(Cell(2).TextListen->text(), SelectSong::kListenText);
    Cell(2).Listen();
    ASSERT_TRUE(WaitForPreview(Cell(2)));
    EXPECT_EQ(Cell(0).TextListen->text(), SelectSong::kListenText);
    EXPECT_EQ(Cell(2).TextListen->text(), SelectSong::kPlayingText);
    EXPECT_TRUE(Cell(2).isPlaying());
}

TEST_F(MainMenuTest, ALockedSongShowsTheUnlockFaceUntilItsVideoIsWatched) {
    StartMenu({{"First Song"}, {"Second Song", true, 2}});
    Frames(1);
    SelectSong& locked = Cell(1);
    EXPECT_TRUE(Visible(locked.ObjectUnlock));
    EXPECT_EQ(locked.ObjectWatchAds->text(), "WATCH A VIDEO");
    EXPECT_FALSE(Visible(locked.ObjectStarContainer));
    TapOn(*locked.ButtonPlay);
    EXPECT_EQ(session.unlockAsked, std::vector<SongRef>{Song(1)});
    EXPECT_EQ(Count("select_song"), 0);
    // The watched video makes the session unlock the song on the menu, which starts it.
    menu->UnLockSong(1);
    EXPECT_FALSE(locked.IsLocked());
    EXPECT_TRUE(Visible(locked.ObjectPlay));
    EXPECT_TRUE(Visible(locked.m_ObjectStars[1]));
    EXPECT_FALSE(Visible(locked.m_ObjectStars[2]));
    EXPECT_FALSE(profile->IsSongLocked(1));
    EXPECT_EQ(session.song, Song(1));
    EXPECT_EQ(Count("select_song"), 1);
}

TEST_F(MainMenuTest, AnUnlockedCellsPlayButtonStartsItsSong) {
    StartMenu();
    Frames(1);
    TapOn(*Cell(2).ButtonPlay);
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_EQ(session.song, Song(2));
}

struct TagSelectedCase {
    std::string tag;
    bool shownAfter;
};

class MainMenuTagTest : public MainMenuTest,
                        public ::testing::WithParamInterface<TagSelectedCase> {};

TEST_P(MainMenuTagTest, SelectingHidesOnlyANewBadge) {
    StartMenu({{"First Song", false, 0, GetParam().tag}});
    EXPECT_TRUE(Visible(Cell(0).ObjectTag));
    menu->TagSelected(0);
    EXPECT_EQ(Visible(Cell(0).ObjectTag), GetParam().shownAfter);
    EXPECT_EQ(Song(0)->Tag, GetParam().tag);  // the record keeps its tag
}

INSTANTIATE_TEST_SUITE_P(Tags, MainMenuTagTest,
                         ::testing::Values(TagSelectedCase{"New", false},
                                           TagSelectedCase{"NEW", false},
                                           TagSelectedCase{"HOT", true},
                                           TagSelectedCase{" new", true}));

TEST_F(MainMenuTest, RefreshShowsTheSongsCurrentStars) {
    StartMenu();
    Earn(0, 3);
    EXPECT_FALSE(Visible(Cell(0).m_ObjectStars[2]));
    menu->RefreshSongProgressInfo(0);
    EXPECT_TRUE(Visible(Cell(0).m_ObjectStars[2]));
    menu->RefreshSongProgressInfo(7);  // no such cell: nothing
}

TEST_F(MainMenuTest, ShowingAgainShowsEachCellsCurrentProgress) {
    StartMenu();
    Hide(*menu);
    Earn(0, 3);
    profile->UnlockSong(Song(1));
    Show(*menu);
    EXPECT_TRUE(Visible(Cell(0).m_ObjectStars[2]));
    EXPECT_FALSE(Cell(1).IsLocked());
}

TEST_F(MainMenuTest, AnEmptyCatalogueSaysSoAndKeepsTheFirstLaunchForLater) {
    StartMenu({}, true);
    Frames(2);
    EXPECT_EQ(menu->QuickPlayTitle->text(), MainMenu::kNoSongsText);
    EXPECT_EQ(menu->ScrollView->childCount(), 1);  // the privacy entry
    EXPECT_TRUE(profile->IsFirstLaunch());
    menu->ButtonQuickPlay->Click();
    menu->UnLockSong(0);
    EXPECT_EQ(Count("select_song"), 0);
}

TEST_F(MainMenuTest, EachStartOfTheMenuSchedulesTheReminder) {
    StartMenu();
    EXPECT_EQ(engine->Service<NotificationService>().scheduled().size(), 1u);
}

TEST_F(MainMenuTest, ShowingTurnsTheGameCameraOff) {
    GameObject& cameraObject = Create("Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    StartMenu();
    EXPECT_FALSE(camera.enabled());
}

TEST_F(MainMenuTest, TheFlameFiresOnTheLoudPartsOfThePreview) {
    StartMenu();
    // Silence until the preview arrives: no number, no flame.
    int firedWhileWaiting = 0;
    FramesUntil([&] {
        const bool fired = FiresThisFrame();
        const bool arrived = menu->mSongCurrent == &Cell(0);
        firedWhileWaiting += fired && !arrived ? 1 : 0;
        return arrived;
    });
    EXPECT_EQ(firedWhileWaiting, 0);
    ASSERT_EQ(menu->mSongCurrent, &Cell(0));
    const int sectionFrames = static_cast<int>(kSectionSeconds * 60);
    std::vector<bool> fired;
    for (int frame = 0; frame < 3 * sectionFrames; ++frame)
        fired.push_back(FiresThisFrame());
    auto window = [&](int section) {
        const int middle = section * sectionFrames + sectionFrames / 2;
        return std::vector<bool>(fired.begin() + middle - 6, fired.begin() + middle + 6);
    };
    EXPECT_EQ(window(0), std::vector<bool>(12, true));   // the loudest part sets the range
    EXPECT_EQ(window(1), std::vector<bool>(12, false));  // 0.3 of it
    EXPECT_EQ(window(2), std::vector<bool>(12, true));   // 0.7 / 0.8 of it
    // A new preview starts a new range: the first sounding frame fires (a zero range).
    Cell(2).Listen();
    EXPECT_TRUE(FiresThisFrame());
}

TEST_F(MainMenuTest, ALongCatalogueHasCellsOnlyAroundTheListsWindow) {
    StartMenu(ManySongs());
    EXPECT_EQ(menu->songCount(), 200);
    // Six rows in the window and the spares below it.
    EXPECT_EQ(menu->mObjectSongs.size(), 6u + ScrollList::kSpareRows);
    EXPECT_EQ(menu->GetCell(150), nullptr);
    EXPECT_EQ(List().rowCount(), 200);
    // The privacy entry follows the cells and comes after the last song.
    EXPECT_EQ(menu->ScrollView->childCount(), static_cast<int>(menu->mObjectSongs.size()) + 1);
    EXPECT_FLOAT_EQ(List().contentHeight(), 200 * 200 + 100);
    ExpectEveryCellShowsItsSong();
}

TEST_F(MainMenuTest, ScrollingRebindsEachCellToTheSongScrolledIn) {
    StartMenu(ManySongs());
    const std::vector<GameObject*> made = menu->mObjectSongs;
    for (float offset : {1234.0f, 20000.0f, 38900.0f, 1e9f, 250.0f, 0.0f}) {
        List().SetScrollOffset(offset);
        Frames(1);
        ExpectEveryCellShowsItsSong();
    }
    // The cells made at the start, and no more than the middle of the list needs.
    EXPECT_TRUE(std::equal(made.begin(), made.end(), menu->mObjectSongs.begin()));
    EXPECT_LE(menu->mObjectSongs.size(), 7u + 2 * ScrollList::kSpareRows);
}

TEST_F(MainMenuTest, APlayFromARecycledCellPlaysTheSongItShows) {
    StartMenu(ManySongs());
    const std::vector<GameObject*> made = menu->mObjectSongs;
    List().SetScrollOffset(120 * 200);
    Frames(1);
    SelectSong* unlocked = menu->GetCell(120);
    ASSERT_NE(unlocked, nullptr);
    EXPECT_NE(std::find(made.begin(), made.end(), &unlocked->gameObject()), made.end());
    TapOn(*unlocked->ButtonPlay);
    EXPECT_EQ(session.song, Song(120));
    EXPECT_EQ(Count("select_song"), 1);
    SelectSong* locked = menu->GetCell(121);
    ASSERT_NE(locked, nullptr);
    TapOn(*locked->ButtonPlay);
    EXPECT_EQ(session.unlockAsked, std::vector<SongRef>{Song(121)});
    EXPECT_EQ(Count("select_song"), 1);
}

TEST_F(MainMenuTest, WhatTheMenuChangesOnASongOffScreenShowsWhenItsCellDoes) {
    StartMenu(ManySongs());
    ASSERT_EQ(menu->GetCell(151), nullptr);
    ASSERT_TRUE(profile->IsSongLocked(151));
    // The watched video unlocks in the profile and starts the song, with no cell for it.
    menu->UnLockSong(151);
    EXPECT_FALSE(profile->IsSongLocked(151));
    EXPECT_EQ(session.song, Song(151));
    EXPECT_EQ(Count("select_song"), 1);
    menu->TagSelected(150);
    Earn(150, 3);
    menu->RefreshSongProgressInfo(150);  // no cell: nothing now
    menu->ShowSong(151);
    SelectSong* cell = menu->GetCell(151);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->IsLocked());
    EXPECT_TRUE(Visible(cell->ObjectPlay));
    ASSERT_NE(menu->GetCell(150), nullptr);
    EXPECT_FALSE(Visible(menu->GetCell(150)->ObjectTag));
    EXPECT_TRUE(Visible(menu->GetCell(150)->m_ObjectStars[2]));
    EXPECT_EQ(Song(150)->Tag, "NEW");  // the record keeps its tag
    // The cells that showed them show other songs as they were.
    menu->ShowSong(0);
    ASSERT_NE(menu->GetCell(0), nullptr);
    EXPECT_TRUE(Visible(menu->GetCell(0)->ObjectTag));
    EXPECT_TRUE(menu->GetCell(1)->IsLocked());
    ExpectEveryCellShowsItsSong();
}

// The page keys scroll the songs while the menu is on top, and leave them where they are under a
// popup.
TEST_F(MainMenuTest, ThePageKeysScrollTheSongsButNotUnderAPopup) {
    StartMenu(ManySongs());
    MakeLoadingPopup();
    List().SetScrollOffset(0);
    backend.PressKey(KeyCode::PageDown);
    Frames(1);
    const float page = List().scrollOffset();
    EXPECT_GT(page, 0);
    popups().Show(PopupLoading::kPopupName);
    Frames(1);
    backend.PressKey(KeyCode::PageDown);
    Frames(1);
    EXPECT_EQ(List().scrollOffset(), page);
    popups().Hide(PopupLoading::kPopupName);
    Seconds(0.5);  // the popup's own animation runs out
    backend.PressKey(KeyCode::PageDown);
    Frames(1);
    EXPECT_GT(List().scrollOffset(), page);
}

// The tab selector: Easy until chosen, the choice kept in the store and handed to the session,
// and each cell showing the chosen tab's stars and best score.
TEST_F(MainMenuTest, TheChosenTabIsKeptHandedOnAndShownOnEveryCell) {
    StartMenu();
    Frames(1);
    EXPECT_EQ(menu->tab(), Difficulty::Easy);
    EXPECT_EQ(session.tab, Difficulty::Easy);
    EXPECT_TRUE(Visible(menu->ObjectTabMarks[0]));
    profile->UpdateSongProcess(Song(0), Difficulty::Easy, 1, 45);
    profile->UpdateBestScore(Song(0), Difficulty::Easy, 40);
    profile->UpdateSongProcess(Song(0), Difficulty::Advanced, 3, 100);
    profile->UpdateBestScore(Song(0), Difficulty::Advanced, 900);
    menu->RefreshSongProgressInfo(0);
    auto stars = [this] {
        int lit = 0;
        for (GameObject* star : Cell(0).m_ObjectStars)
            lit += Visible(star) ? 1 : 0;
        return lit;
    };
    EXPECT_EQ(stars(), 1);
    EXPECT_EQ(Cell(0).TextBest->text(), "BEST 40");
    EXPECT_FALSE(Visible(Cell(2).TextBest));  // never played: no best

    TapOn(*menu->ButtonTabs[2]);
    EXPECT_EQ(menu->tab(), Difficulty::Advanced);
    EXPECT_EQ(session.tab, Difficulty::Advanced);
    EXPECT_EQ(stars(), 3);
    EXPECT_EQ(Cell(0).TextBest->text(), "BEST 900");
    for (size_t i = 0; i < MainMenu::kTabs.size(); ++i)
        EXPECT_EQ(Visible(menu->ObjectTabMarks[i]), i == 2) << i;
    EXPECT_EQ(engine->prefs().GetInt(MainMenu::KEY_TAB), static_cast<int>(Difficulty::Advanced));

    TapOn(*menu->ButtonTabs[1]);
    EXPECT_EQ(session.tab, Difficulty::Normal);
    EXPECT_EQ(stars(), 0);
    EXPECT_FALSE(Visible(Cell(0).TextBest));
}

struct KeptTabCase {
    const char* name;
    int kept;
    Difficulty chosen;
    int warnings;
};

class MainMenuKeptTabTest : public MainMenuTest,
                            public ::testing::WithParamInterface<KeptTabCase> {};

// A later launch starts on the kept tab; a kept number the selector does not offer is Easy.
TEST_P(MainMenuKeptTabTest, ALaterLaunchStartsOnTheKeptTab) {
    const KeptTabCase& c = GetParam();
    engine->prefs().SetInt(MainMenu::KEY_TAB, c.kept);
    LogCapture log;
    StartMenu();
    EXPECT_EQ(menu->tab(), c.chosen);
    EXPECT_EQ(session.tab, c.chosen);
    EXPECT_EQ(log.Count(Log::Level::Warning), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Kept, MainMenuKeptTabTest,
                         ::testing::Values(KeptTabCase{"Hard", 3, Difficulty::Advanced, 0},
                                           KeptTabCase{"Medium", 2, Difficulty::Normal, 0},
                                           KeptTabCase{"NotOffered", 4, Difficulty::Easy, 1},
                                           KeptTabCase{"Nonsense", -7, Difficulty::Easy, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OffScreenPreviewCase {
    std::string name;
    int index;
    bool locked;
};

class MainMenuOffScreenPreviewTest : public MainMenuTest,
                                     public ::testing::WithParamInterface<OffScreenPreviewCase> {};

TEST_P(MainMenuOffScreenPreviewTest, TheLastPlayedSongIsScrolledToAndQuickPlayKeepsItScrolledAway) {
    const OffScreenPreviewCase& c = GetParam();
    StartMenu(ManySongs(), false, "id" + std::to_string(c.index));
    SelectSong* cell = menu->GetCell(c.index);
    ASSERT_NE(cell, nullptr);
    const Rect window = List().GetComponent<RectTransform>()->screenRect();
    const Rect shown = cell->GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(shown.yMin(), window.yMin());
    EXPECT_LE(shown.yMax(), window.yMax());
    EXPECT_EQ(menu->QuickPlayTitle->text(), "SONG " + std::to_string(c.index));
    ASSERT_TRUE(WaitForPreview(*cell));  // it has no preview file: silent, but quick play is set
    List().SetScrollOffset(0);
    Frames(1);
    EXPECT_EQ(menu->GetCell(c.index), nullptr);
    EXPECT_EQ(menu->mSongCurrent, nullptr);
    menu->ButtonQuickPlay->Click();
    EXPECT_EQ(session.song, Song(c.index));
    EXPECT_EQ(Count("select_song"), c.locked ? 0 : 1);
    EXPECT_EQ(session.unlockAsked,
              c.locked ? std::vector<SongRef>{Song(c.index)} : std::vector<SongRef>{});
    // Scrolled back, its cell is the preview's again.
    menu->ShowSong(c.index);
    EXPECT_EQ(menu->mSongCurrent, menu->GetCell(c.index));
}

INSTANTIATE_TEST_SUITE_P(Songs, MainMenuOffScreenPreviewTest,
                         ::testing::Values(OffScreenPreviewCase{"Unlocked", 150, false},
                                           OffScreenPreviewCase{"Locked", 151, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vt
