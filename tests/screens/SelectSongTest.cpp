/*
 * Drives one song cell through its setters, lock state and buttons, then checks what it shows and
 * what it reports. Looks are read from the cell's own objects and texts. Effects are read from the
 * onPlay and onListen events, the count kept under select_song and the unlock requests gathered in
 * the session. The events belong to the class, not to one cell, so listeners are local to the test
 * that needs them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"

namespace vt {
namespace {

// One song cell on its own, as the menu's template makes it.
class SelectSongTest : public test::ScreenFixture {
protected:
    // The reference member is bound before the body runs, so the base fixture must already have
    // made the engine and the canvas. The session is set before the frame, so that frame already
    // finds it.
    SelectSongTest()
        : cell(*BuildCell(*engine, &canvas->transform(), true).GetComponent<SelectSong>()) {
        MakeCatalogue();
        cell.Session = &session;
        Frames(1);
    }

    SelectSong& cell;
};

struct TagCase {
    std::string name;
    std::string tag;
    bool shown;
};

// The fixture is already a gtest Test through its base, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SelectSongTagTest : public SelectSongTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(SelectSongTagTest, HiddenWithOrWithoutBlanksHidesTheBadge) {
    const TagCase& c = GetParam();
    cell.SetTag(c.tag);
    EXPECT_EQ(Visible(cell.ObjectTag), c.shown);
    if (c.shown) {
        EXPECT_EQ(cell.ObjectTagText->text(), c.tag);  // shown as it is, blanks and all
    }
}

// Blanks around the word do not matter but capitals do: " hidden\t" hides the badge, "HIDDEN"
// shows it. The default case takes its tag from a new SongInfo, so it follows that default if it
// changes.
INSTANTIATE_TEST_SUITE_P(Tags, SelectSongTagTest,
                         ::testing::Values(TagCase{"Hidden", "hidden", false},
                                           TagCase{"HiddenWithBlanks", " hidden\t", false},
                                           TagCase{"Default", SongInfo{}.Tag, false},
                                           TagCase{"HiddenInCapitals", "HIDDEN", true},
                                           TagCase{"New", "NEW", true},
                                           TagCase{"HotWithBlanks", " Hot ", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SelectSongTest, ShowsTheSongsNameInCapitalsAndItsStars) {
    auto song = std::make_shared<SongInfo>();
    song->Name = "The Entertainer";
    song->Star = 2;
    song->Tag = "NEW";
    cell.SetSongInfo(song);
    EXPECT_EQ(cell.Title->text(), "THE ENTERTAINER");
    EXPECT_EQ(cell.GetSongInfo(), song);
    EXPECT_TRUE(Visible(cell.m_ObjectStars[0]));
    EXPECT_TRUE(Visible(cell.m_ObjectStars[1]));
    EXPECT_FALSE(Visible(cell.m_ObjectStars[2]));
    EXPECT_EQ(cell.ObjectTagText->text(), "NEW");
}

TEST_F(SelectSongTest, StarMarksUpToTheCount) {
    for (int star = 0; star <= 3; ++star) {
        cell.SetStar(star);
        // With star at 2, marks 0 and 1 must show and mark 2 must not. One cell takes all four
        // counts in turn, each set over the last.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Visible(cell.m_ObjectStars[i]), i < star) << star << " stars, mark " << i;
    }
}

TEST_F(SelectSongTest, LockedShowsTheUnlockFaceWithoutStars) {
    cell.UnLock();
    cell.Lock();
    EXPECT_TRUE(cell.IsLocked());
    EXPECT_FALSE(Visible(cell.ObjectPlay));
    EXPECT_TRUE(Visible(cell.ObjectUnlock));
    EXPECT_FALSE(Visible(cell.ObjectStarContainer));
    EXPECT_EQ(cell.ObjectWatchAds->text(), "WATCH A VIDEO");
    // Locked again after an unlock (a recycled cell, the result's suggestion), it says how to
    // unlock again.
    EXPECT_TRUE(Visible(cell.ObjectWatchAds));
    cell.UnLock();
    EXPECT_FALSE(cell.IsLocked());
    EXPECT_TRUE(Visible(cell.ObjectPlay));
    EXPECT_FALSE(Visible(cell.ObjectUnlock));
    EXPECT_TRUE(Visible(cell.ObjectStarContainer));
    EXPECT_FALSE(Visible(cell.ObjectWatchAds));
}

// A song that cannot be played plays nothing from its cell, locked or not, nor asks for a video.
TEST_F(SelectSongTest, ASongThatCannotBePlayedPlaysNothing) {
    auto song = std::make_shared<SongInfo>();
    song->Name = "notes";
    song->Unplayable = "not a MIDI file";
    cell.SetSongInfo(song);
    for (const bool locked : {false, true}) {
        locked ? cell.Lock() : cell.UnLock();
        cell.Play();
        EXPECT_FALSE(Visible(cell.ObjectPlay));
        EXPECT_FALSE(Visible(cell.ObjectUnlock));
    }
    EXPECT_EQ(Count("select_song"), 0);
    EXPECT_TRUE(session.unlockAsked.empty());
    int listens = 0;
    // Declared after the counter its lambda refers to, so it is destroyed before it.
    Subscription listen(SelectSong::onListen, [&](SelectSong&) { ++listens; });
    cell.Listen();
    EXPECT_EQ(listens, 0);
}

TEST_F(SelectSongTest, ThePlayButtonRaisesOnPlayWithTheCell) {
    SelectSong* played = nullptr;
    Subscription listen(SelectSong::onPlay, [&](SelectSong& from) { played = &from; });
    cell.UnLock();
    // A frame runs between the unlock and the tap, so the tap meets the cell as that frame leaves
    // it.
    Frames(1);
    TapOn(*cell.ButtonPlay);
    EXPECT_EQ(played, &cell);
}

TEST_F(SelectSongTest, PlayingAnUnlockedSongRaisesSelectSong) {
    cell.SetSongInfo(Song(0));
    cell.UnLock();
    cell.Play();
    EXPECT_EQ(Count("select_song"), 1);
}

TEST_F(SelectSongTest, PlayingALockedSongAsksForTheUnlockVideo) {
    cell.SetSongInfo(Song(1));
    cell.Lock();
    cell.Play();
    EXPECT_EQ(Count("select_song"), 0);
    // Comparing the whole list also fails on a second request or one for another song.
    EXPECT_EQ(session.unlockAsked, std::vector<SongRef>{Song(1)});
}

TEST_F(SelectSongTest, ListenReachesItsListeners) {
    cell.Listen();  // nobody listens: nothing happens
    // Counting starts after the first Listen, so a total of 1 also shows that the earlier call was
    // not kept for a later listener.
    int heard = 0;
    Subscription listen(SelectSong::onListen, [&](SelectSong&) { ++heard; });
    cell.Listen();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace vt
