#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "content/Profiles.h"
#include "content/StreamingAssetLoader.h"
#include "platform/audio/Mp3Fixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"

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
        for (int i = 0; i < 3; ++i) {
            std::ofstream file(audios / ("song" + std::to_string(i) + ".mp3"), std::ios::binary);
            file.write(reinterpret_cast<const char*>(tone.data()),
                       static_cast<std::streamsize>(tone.size()));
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
    bool FiresThisFrame() {
        const int before = Fires();
        Frames(1);
        return Fires() > before;
    }

    static inline std::vector<uint8_t> tone;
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
    EXPECT_FALSE(saved->Songs.at(0).Locked);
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
    Song(0)->Star = 3;
    EXPECT_FALSE(Visible(Cell(0).m_ObjectStars[2]));
    menu->RefreshSongProgressInfo(0);
    EXPECT_TRUE(Visible(Cell(0).m_ObjectStars[2]));
    menu->RefreshSongProgressInfo(7);  // no such cell: nothing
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

}  // namespace
}  // namespace vt
