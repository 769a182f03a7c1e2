#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/CatalogueFixture.h"
#include "content/Profiles.h"
#include "content/SongProgress.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using Entry = test::CatalogueFixture::Entry;

class ProfileMgrTest : public test::CatalogueFixture {};

// The catalogue holds every song as delivered: a first profile has nothing earned to keep.
TEST_F(ProfileMgrTest, AFirstStartStoresTheFlagsAndNoSong) {
    Start(Songs({{false}, {true, 0, "new"}}));
    const KeyValueStore store = Reopened();
    ASSERT_TRUE(store.HasKey("profiles"));
    auto stored = Profiles::FromJsonText(store.GetString("profiles"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->IsFirstLaunch);
    EXPECT_EQ(stored->LastSongId, "");
    EXPECT_TRUE(stored->Progress.empty());
    EXPECT_FALSE(stored->OldSongs);
    EXPECT_FALSE(store.HasKey("song_buy"));  // only a loaded profile counts
}

// A catalogue that comes with progress (a song's own stars, percent and score, as profiles
// held them before tabs) starts the first profile with it as that song's Easy progress.
TEST_F(ProfileMgrTest, AFirstStartTakesTheCataloguesProgressAsEasy) {
    SongData data;
    data.List.resize(2);
    data.List[0].Id = "s0";
    data.List[0].Star = 2;
    data.List[0].Percent = 50;
    data.List[0].Score = 30;
    data.List[1].Id = "s1";
    Start(data.ToJsonText());
    EXPECT_EQ(songs->GetSong(0)->ProgressOn(static_cast<int>(Difficulty::Easy)),
              (TabProgress{static_cast<int>(Difficulty::Easy), 2, 50, 30}));
    EXPECT_TRUE(songs->GetSong(1)->Tabs.empty());
}

TEST_F(ProfileMgrTest, TheProfileSharesTheCataloguesList) {
    Start(Songs({{true}, {true}}));
    EXPECT_EQ(profile->profiles().Songs, songs->GetSongs());
    profile->UnlockSong(songs->GetSong(1));
    EXPECT_FALSE(songs->GetSongs()->at(1)->Locked);
    EXPECT_FALSE(profile->IsSongLocked(1));
    EXPECT_THROW(profile->IsSongLocked(2), std::out_of_range);
}

// A launch whose catalogue lacks a song (a server that left it out for a while) keeps that
// song's progress in the stored profile; the song comes back with it.
TEST_F(ProfileMgrTest, MergeKeepsProgressOfKnownSongsAndOfSongsTheCatalogueLacks) {
    const std::string full = Songs({{false}, {true}, {true}});
    Start(full);
    profile->UnlockSong(songs->GetSong(1));
    profile->UpdateSongProcess(songs->GetSong(1), Difficulty::Easy, 2, 60);
    profile->UnlockSong(songs->GetSong(2));
    profile->UpdateSongComplete(songs->GetSong(2));
    profile->UpdateSongProcess(songs->GetSong(2), Difficulty::Advanced, 3, 100);
    profile->SetLastSongId("s1");
    // The next catalogue lacks s2 and brings s9.
    std::string next = Songs({{false}, {true}, {true}, {true, 4}});
    const std::string from = "\"Id\":\"s2\"";
    next.replace(next.find(from), from.size(), "\"Id\":\"s9\"");
    Restart(next);
    EXPECT_FALSE(songs->GetSong(1)->Locked);
    EXPECT_EQ(songs->GetSong(1)->Star, 2);
    EXPECT_EQ(songs->GetSong(1)->Percent, 60);
    EXPECT_TRUE(songs->GetSong(2)->Locked);  // new songs arrive as delivered
    EXPECT_EQ(profile->LastSongId(), "s1");
    profile->UnlockSong(songs->GetSong(0));  // any save of this launch
    EXPECT_EQ(Reopened().GetInt("song_buy"), 2);
    // The launch after has s2 again, with all it had earned.
    Restart(full);
    const SongRef back = songs->GetSong(2);
    EXPECT_EQ(back->Id, "s2");
    EXPECT_FALSE(back->Locked);
    EXPECT_TRUE(back->Completed);
    EXPECT_EQ(back->Star, 3);
    EXPECT_EQ(back->Percent, 100);
    EXPECT_EQ(back->ProgressOn(static_cast<int>(Difficulty::Advanced)).Star, 3);
    EXPECT_EQ(back->ProgressOn(static_cast<int>(Difficulty::Easy)).Star, 0);
}

struct ProcessCase {
    int bestStar, bestPercent, star, percent;
    bool improved;
    int nowStar, nowPercent;
};

class ProcessTest : public test::CatalogueFixture,
                    public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(ProcessTest, StarsAndPercentOnlyRiseEachOnItsOwnOnTheirTab) {
    Start(Songs({{false}}));
    SongRef song = songs->GetSong(0);
    TabProgress& medium = song->ProgressFor(static_cast<int>(Difficulty::Normal));
    medium.Star = GetParam().bestStar;
    medium.Percent = GetParam().bestPercent;
    song->Star = GetParam().bestStar;
    song->Percent = GetParam().bestPercent;
    profile->Save();
    const std::string before = Reopened().GetString("profiles");
    EXPECT_EQ(
        profile->UpdateSongProcess(song, Difficulty::Normal, GetParam().star, GetParam().percent),
        GetParam().improved);
    const TabProgress now = song->ProgressOn(static_cast<int>(Difficulty::Normal));
    EXPECT_EQ(now.Star, GetParam().nowStar);
    EXPECT_EQ(now.Percent, GetParam().nowPercent);
    EXPECT_EQ(song->Star, GetParam().nowStar);  // the song's best over every tab
    EXPECT_EQ(song->Percent, GetParam().nowPercent);
    EXPECT_EQ(song->ProgressOn(static_cast<int>(Difficulty::Easy)), TabProgress{1});
    EXPECT_EQ(Reopened().GetString("profiles") != before, GetParam().improved);
}

INSTANTIATE_TEST_SUITE_P(Runs, ProcessTest,
                         ::testing::Values(ProcessCase{2, 60, 1, 80, true, 2, 80},
                                           ProcessCase{1, 90, 3, 10, true, 3, 90},
                                           ProcessCase{2, 60, 1, 50, false, 2, 60},
                                           ProcessCase{2, 60, 2, 60, false, 2, 60}));

TEST_F(ProfileMgrTest, ACopyOfASongRecordIsNotFound) {
    Start(Songs({{true}}));
    auto copy = std::make_shared<SongInfo>(*songs->GetSong(0));
    engine->prefs().DeleteKey("profiles");
    profile->UnlockSong(copy);  // saves even so
    EXPECT_TRUE(Reopened().HasKey("profiles"));
    EXPECT_TRUE(songs->GetSong(0)->Locked);
    EXPECT_FALSE(profile->UpdateSongProcess(copy, Difficulty::Easy, 3, 100));
    EXPECT_FALSE(profile->UpdateBestScore(copy, Difficulty::Easy, 100));
    profile->UpdateSongComplete(copy);
    EXPECT_FALSE(songs->GetSong(0)->Completed);
}

// A profile of the form before kept each song's tag; an empty one stood for the catalogue's.
TEST_F(ProfileMgrTest, AnEmptyTagOfTheFormBeforeKeepsTheCataloguesAndNewStaysNew) {
    engine->prefs().SetString(
        "profiles", R"({"IsFirstLaunch":false,"Songs":[{"Id":"s0","Locked":false,"Tag":""},)"
                    R"({"Id":"s1","Locked":false,"Tag":"hidden"}]})");
    const std::string catalogue = Songs({{true, 0, "new"}, {true, 0, "new"}});
    Start(catalogue);
    EXPECT_EQ(songs->GetSong(0)->Tag, "new");
    EXPECT_FALSE(songs->GetSong(1)->IsNew());
    profile->Save();
    Restart(catalogue);
    EXPECT_EQ(songs->GetSong(0)->Tag, "new");
    EXPECT_FALSE(songs->GetSong(1)->IsNew());
    EXPECT_FALSE(songs->GetSong(0)->Locked);
}

// A song played is new no more, in this launch and the next; another tag is the catalogue's.
TEST_F(ProfileMgrTest, PlayingTakesOnlyTheNewTagOffForGood) {
    const std::string catalogue = Songs({{false, 0, "NEW"}, {false, 0, "hot"}});
    Start(catalogue);
    profile->UpdateSongTag(songs->GetSong(0));
    profile->UpdateSongTag(songs->GetSong(1));
    EXPECT_EQ(songs->GetSong(0)->Tag, "hidden");
    EXPECT_EQ(songs->GetSong(1)->Tag, "hot");
    Restart(catalogue);
    EXPECT_FALSE(songs->GetSong(0)->IsNew());
    EXPECT_EQ(songs->GetSong(1)->Tag, "hot");
}

// Runs one after another on one song: each tab keeps its own best, a run is a new best only
// when it beats its tab's, and the song's Score is the best over every tab.
struct BestCase {
    Difficulty tab;
    int score;
    bool newBest;
    int tabBest;
    int songBest;
};

TEST_F(ProfileMgrTest, EachTabKeepsItsBestScoreAndOnlyABeatenOneIsNew) {
    const std::string catalogue = Songs({{false}});
    Start(catalogue);
    const BestCase runs[] = {
        {Difficulty::Easy, 0, false, 0, 0},        {Difficulty::Easy, 120, true, 120, 120},
        {Difficulty::Easy, 80, false, 120, 120},   {Difficulty::Easy, 120, false, 120, 120},
        {Difficulty::Advanced, 60, true, 60, 120}, {Difficulty::Advanced, 300, true, 300, 300},
        {Difficulty::Easy, 121, true, 121, 300},   {Difficulty::Normal, 10, true, 10, 300},
    };
    for (const BestCase& run : runs) {
        const SongRef song = songs->GetSong(0);
        EXPECT_EQ(profile->UpdateBestScore(song, run.tab, run.score), run.newBest) << run.score;
        EXPECT_EQ(song->ProgressOn(static_cast<int>(run.tab)).Best, run.tabBest) << run.score;
        EXPECT_EQ(song->Score, run.songBest) << run.score;
    }
    Restart(catalogue);
    const SongRef song = songs->GetSong(0);
    EXPECT_EQ(song->ProgressOn(static_cast<int>(Difficulty::Easy)).Best, 121);
    EXPECT_EQ(song->ProgressOn(static_cast<int>(Difficulty::Normal)).Best, 10);
    EXPECT_EQ(song->ProgressOn(static_cast<int>(Difficulty::Advanced)).Best, 300);
    EXPECT_FALSE(profile->UpdateBestScore(song, Difficulty::Advanced, 300));
}

// A profile stored before tabs and best scores were kept: its progress was earned on Easy, the
// one tab played then, and loads as that; every other tab starts at nothing, and the next save
// keeps both.
TEST_F(ProfileMgrTest, AProfileWithoutTabsLoadsItsProgressAsEasy) {
    engine->prefs().SetString(
        "profiles", R"({"LastSongId":"s1","IsFirstLaunch":false,"Songs":[)"
                    R"({"Id":"s0","Name":"Song 0","Path":"song0","Locked":false,"Completed":true,)"
                    R"("Score":0,"Star":3,"Percent":100,"Diamond":0,"Tag":"hidden"},)"
                    R"({"Id":"s1","Name":"Song 1","Path":"song1","Locked":false,"Completed":false,)"
                    R"("Score":0,"Star":0,"Percent":0,"Diamond":0,"Tag":"new"}]})");
    LogCapture log;
    Start(Songs({{true}, {true, 0, "new"}}));
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
    EXPECT_EQ(profile->LastSongId(), "s1");
    const SongRef played = songs->GetSong(0);
    EXPECT_FALSE(played->Locked);
    EXPECT_EQ(played->Star, 3);
    const TabProgress easy = played->ProgressOn(static_cast<int>(Difficulty::Easy));
    EXPECT_EQ(easy.Star, 3);
    EXPECT_EQ(easy.Percent, 100);
    EXPECT_EQ(easy.Best, 0);
    EXPECT_EQ(played->ProgressOn(static_cast<int>(Difficulty::Advanced)).Star, 0);
    EXPECT_TRUE(songs->GetSong(1)->Tabs.empty());
    profile->UpdateBestScore(played, Difficulty::Advanced, 50);
    Restart(Songs({{true}, {true, 0, "new"}}));
    const SongRef again = songs->GetSong(0);
    EXPECT_EQ(again->ProgressOn(static_cast<int>(Difficulty::Easy)).Star, 3);
    EXPECT_EQ(again->ProgressOn(static_cast<int>(Difficulty::Advanced)).Best, 50);
    EXPECT_EQ(again->ProgressOn(static_cast<int>(Difficulty::Advanced)).Star, 0);
}

// A song of the player's own whose file goes and comes back, in the same launch or the next,
// takes back all it had earned: its stars, percent and best score on each tab.
TEST_F(ProfileMgrTest, ASongThatLeavesTheListTakesItsProgressOnEveryTabBackWithIt) {
    const std::string catalogue = Songs({{false}});
    Start(catalogue);
    SongInfo own;
    own.Id = "own:a.mid";
    own.Path = "own/a";
    own.Locked = false;
    const auto listed = [&] {
        const SongRef song = std::make_shared<SongInfo>(own);
        songs->SetOwnSongs({song});
        profile->TakeKept(song);
        return song;
    };
    const auto leave = [&](const SongRef& song) {
        songs->SetOwnSongs({});
        profile->KeepAbsent(*song);
    };
    const SongRef first = listed();
    profile->UpdateSongProcess(first, Difficulty::Advanced, 3, 100);
    profile->UpdateBestScore(first, Difficulty::Advanced, 500);
    profile->UpdateSongComplete(first);
    leave(first);
    const auto expectEarned = [](const SongInfo& song) {
        EXPECT_TRUE(song.Completed);
        EXPECT_EQ(song.Star, 3);
        EXPECT_EQ(song.Score, 500);
        const TabProgress advanced = song.ProgressOn(static_cast<int>(Difficulty::Advanced));
        EXPECT_EQ(advanced.Star, 3);
        EXPECT_EQ(advanced.Percent, 100);
        EXPECT_EQ(advanced.Best, 500);
        EXPECT_EQ(song.ProgressOn(static_cast<int>(Difficulty::Easy)).Best, 0);
    };
    const SongRef back = listed();
    expectEarned(*back);
    leave(back);
    Restart(catalogue);
    expectEarned(*listed());
}

TEST_F(ProfileMgrTest, NothingIsSavedBeforeInit) {
    songs->LoadSong(Songs({{true}}));
    profile->SetLastSongId("s0");
    EXPECT_FALSE(Reopened().HasKey("profiles"));
}

TEST_F(ProfileMgrTest, SongBuyCountsUnlockedSongsOfALoadedProfile) {
    std::vector<Entry> twelve(12);
    for (int i = 0; i < 3; ++i)
        twelve[i].locked = false;
    Start(Songs(twelve));
    Restart(Songs(twelve));
    EXPECT_EQ(Reopened().GetInt("song_buy"), 3);
}

TEST_F(ProfileMgrTest, AnUnreadableStoredProfileIsKeptAsideAndAFreshOneStarts) {
    engine->prefs().SetString("profiles", "{\"Songs\": [ {\"Id\": \"s0\", \"Star\": 3");
    LogCapture log;
    Start(Songs({{false}, {true}}));
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    const KeyValueStore store = Reopened();
    EXPECT_EQ(store.GetString("profiles.unreadable"), "{\"Songs\": [ {\"Id\": \"s0\", \"Star\": 3");
    EXPECT_TRUE(Profiles::FromJsonText(store.GetString("profiles")).has_value());
    EXPECT_TRUE(profile->IsFirstLaunch());
}

// Whatever is damaged in a stored profile costs only what it holds: a member of the form before,
// or a row of today's, is one error line, and the progress beside it is read.
TEST_F(ProfileMgrTest, ProgressSurvivesADamagedRecordNextToIt) {
    const std::string damaged[] = {
        R"({"IsFirstLaunch":false,"Songs":[{"Id":"s0","Locked":false,"Star":3},)"
        R"({"Id":"s1","Locked":true,"Star":"many"}]})",
        R"({"IsFirstLaunch":false,"Progress":[["s0",1,1,3,100,50],["s1",1,1,"many",1,1],)"
        R"(["s1",9],[7,1],["s1",1,1,3]]})",
    };
    for (const std::string& text : damaged) {
        engine->prefs().SetString("profiles", text);
        LogCapture log;
        Restart(Songs({{true}, {true}}));
        EXPECT_EQ(log.Count(Log::Level::Error), 1) << text;
        EXPECT_EQ(songs->GetSong(0)->Star, 3) << text;
        EXPECT_FALSE(songs->GetSong(0)->Locked) << text;
        EXPECT_EQ(songs->GetSong(1)->Star, 0) << text;
        EXPECT_TRUE(songs->GetSong(1)->Locked) << text;
    }
}

// A damaged list of tabs is one error line; the song's own stars stand in for it, as Easy.
TEST_F(ProfileMgrTest, ADamagedTabListFallsBackToTheSongsOwnProgress) {
    engine->prefs().SetString(
        "profiles", R"({"IsFirstLaunch":false,"Songs":[{"Id":"s0","Locked":false,"Star":2,)"
                    R"("Percent":75,"Score":40,"Tabs":"all of them"}]})");
    LogCapture log;
    Start(Songs({{true}}));
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    const TabProgress easy = songs->GetSong(0)->ProgressOn(static_cast<int>(Difficulty::Easy));
    EXPECT_EQ(easy.Star, 2);
    EXPECT_EQ(easy.Percent, 75);
    EXPECT_EQ(easy.Best, 40);
    EXPECT_FALSE(songs->GetSong(0)->Locked);
}

// The rows a stored profile holds for the song of that id.
int RowsOf(const std::string& text, const std::string& id) {
    const auto stored = Profiles::FromJsonText(text);
    if (!stored)
        return -1;
    const std::string key = SongProgress::KeyOf(id);
    return static_cast<int>(std::ranges::count(stored->Progress, key, &SongProgress::Key));
}

// A profile of the form before (a whole record of every catalogue song) is read as it is, left
// as it is until the next save, and that save writes today's form: the listed songs that earned
// anything and the absent ones that did, nothing of the catalogue's own.
TEST_F(ProfileMgrTest, AProfileOfTheFormBeforeIsWrittenInTodaysFormAtTheNextSave) {
    const std::string old =
        R"({"LastSongId":"s0","IsFirstLaunch":false,"Songs":[)"
        R"({"Id":"s0","Name":"Song 0","Path":"song0","Locked":false,"Completed":true,"Score":7,)"
        R"("Star":2,"Percent":80,"Diamond":0,"Tag":"hidden"},)"
        R"({"Id":"s5","Name":"Gone","Path":"gone","Locked":false,"Score":0,"Star":1,)"
        R"("Percent":40,"Tag":"hidden","Tabs":[{"Tab":3,"Star":1,"Percent":40,"Best":9}]},)"
        R"({"Id":"s6","Name":"Never played","Path":"never","Locked":true,"Tag":"new"}]})";
    engine->prefs().SetString("profiles", old);
    Start(Songs({{true}, {true}}));
    EXPECT_EQ(Reopened().GetString("profiles"), old);  // loading saves nothing
    profile->SetLastSongId("s1");
    const std::string today = Reopened().GetString("profiles");
    const auto stored = Profiles::FromJsonText(today);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->OldSongs);
    EXPECT_EQ(stored->LastSongId, "s1");
    ASSERT_EQ(stored->Progress.size(), 2u);
    EXPECT_EQ(stored->Progress[0],
              (SongProgress{"s0", true, true, false, {{1, 2, 80, 7}}}));  // as Easy
    EXPECT_EQ(stored->Progress[1].Key, "s5");                             // absent, kept
    EXPECT_EQ(today.find("Song 0"), std::string::npos);
    EXPECT_EQ(today.find("Path"), std::string::npos);
    // s5 comes back with what it earned.
    Restart(Songs({{true}, {true}, {true}, {true}, {true}, {true}, {true}}));
    const SongRef back = songs->GetSong(5);
    EXPECT_FALSE(back->Locked);
    EXPECT_EQ(back->ProgressOn(static_cast<int>(Difficulty::Advanced)), (TabProgress{3, 1, 40, 9}));
    EXPECT_EQ(back->Star, 1);
    EXPECT_TRUE(songs->GetSong(6)->Locked);
}

// A stored profile that repeats an absent song (written by hand, or a bug of an older game)
// keeps the first of its records, once.
TEST_F(ProfileMgrTest, AStoredProfileThatRepeatsAnAbsentSongKeepsItsFirstRecordOnce) {
    const std::string twice[] = {
        R"({"IsFirstLaunch":false,"Progress":[["s7",1,1,2,50,10],["s7",3,1,3,100,99]]})",
        R"({"IsFirstLaunch":false,"Songs":[{"Id":"s7","Locked":false,"Star":2,"Percent":50,)"
        R"("Score":10},{"Id":"s7","Locked":false,"Completed":true,"Star":3,"Percent":100}]})",
    };
    for (const std::string& text : twice) {
        engine->prefs().SetString("profiles", text);
        Restart(Songs({{true}}));
        profile->Save();
        EXPECT_EQ(RowsOf(Reopened().GetString("profiles"), "s7"), 1) << text;
        Restart(Songs({{true}, {true}, {true}, {true}, {true}, {true}, {true}, {true}}));
        const SongRef back = songs->GetSong(7);
        EXPECT_EQ(back->Star, 2) << text;
        EXPECT_FALSE(back->Completed) << text;
    }
}

// A song that comes back takes its record out of the absent ones: one record of it is saved,
// and what it earns after is what the next start reads.
TEST_F(ProfileMgrTest, ASongThatComesBackLeavesNoCopyOfItsRecordBehind) {
    engine->prefs().SetString("profiles",
                              R"({"IsFirstLaunch":false,"Progress":[["own:a.mid",1,3,2,50,10]]})");
    Start(Songs({{false}}));
    const SongRef song = std::make_shared<SongInfo>();
    song->Id = "own:a.mid";
    song->Locked = false;
    songs->SetOwnSongs({song});
    profile->TakeKept(song);
    EXPECT_EQ(song->ProgressOn(3).Star, 2);
    EXPECT_TRUE(profile->profiles().Absent.empty());
    profile->UpdateSongProcess(song, Difficulty::Advanced, 3, 100);
    EXPECT_EQ(RowsOf(Reopened().GetString("profiles"), "own:a.mid"), 1);
}

// However many songs come and go, the profile keeps the progress of at most kMaxAbsent absent
// ones: those gone longest make room, with one line saying so.
TEST_F(ProfileMgrTest, AbsentSongsBeyondTheBoundAreLetGoThoseGoneLongestFirst) {
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < Profiles::kMaxAbsent + 2; ++i)
        rows.push_back({"a" + std::to_string(i), 1, 1, 1, 40, i});
    engine->prefs().SetString("profiles", nlohmann::json{{"Progress", rows}}.dump());
    LogCapture log;
    Start(Songs({{true}}));
    EXPECT_EQ(log.CountContaining("2 song(s) no longer listed is let go"), 1);
    profile->Save();
    const auto stored = Profiles::FromJsonText(Reopened().GetString("profiles"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Progress.size(), Profiles::kMaxAbsent);
    EXPECT_EQ(stored->Progress.front().Key, "a2");
    EXPECT_EQ(stored->Progress.back().Key, "a" + std::to_string(Profiles::kMaxAbsent + 1));
    // One more that leaves lets the next one go.
    SongInfo leaving = *songs->GetSong(0);
    leaving.Completed = true;
    profile->KeepAbsent(leaving);
    EXPECT_EQ(profile->profiles().Absent.front().Key, "a3");
    EXPECT_EQ(profile->profiles().Absent.back().Key, "s0");
}

// The largest catalogue the game takes (SongData::kMaxSongs songs, each Id and Tag at its
// limit, and as much of the rest as the 4 MiB of the catalogue's text leaves) beside the largest
// songs folder (20,000 files, OwnSongs' limit, with names of 255 bytes), every song played on
// every tab the menu offers, stays within half of what the store may hold: saves never stop.
TEST_F(ProfileMgrTest, EverySongOfTheLargestListsPlayedOnEveryTabFitsInHalfTheStore) {
    constexpr size_t kOwnFiles = 20000;
    SongData catalogue;
    for (size_t i = 0; i < SongData::kMaxSongs; ++i) {
        SongInfo& song = catalogue.List.emplace_back();
        const std::string n = std::to_string(i);
        song.Id = n + std::string(SongInfo::kMaxIdBytes - n.size(), 'i');
        song.Name = std::string(60, 'n');
        song.Path = "songs/" + n;
        song.Tag = std::string(SongInfo::kMaxTagBytes, 't');
        song.Diamond = 5;
    }
    const auto folder = [] {
        SongVector own;
        for (size_t i = 0; i < kOwnFiles; ++i) {
            const std::string n = std::to_string(i);
            auto song = std::make_shared<SongInfo>();
            song->Id = "own:" + n + std::string(255 - 4 - n.size(), 'f') + ".mid";
            song->Name = std::string(60, 'o');
            song->Locked = false;
            song->Tag = "Your songs";
            own.push_back(std::move(song));
        }
        return own;
    };
    songs->OwnSongs = folder;
    Start(catalogue.ToJsonText());
    ASSERT_EQ(songs->GetSongs()->size(), SongData::kMaxSongs + kOwnFiles);
    // A perfect run of a dense four-minute Hard chart scores about 400,000.
    constexpr std::int64_t kBest = 1234567;
    for (const SongRef& song : *songs->GetSongs()) {
        song->Locked = false;
        song->Completed = true;
        song->Tag = "hidden";
        for (const Difficulty tab : {Difficulty::Easy, Difficulty::Normal, Difficulty::Advanced})
            song->ProgressFor(static_cast<int>(tab)) = {static_cast<int>(tab), 3, 100, kBest};
    }
    const SongRef last = songs->GetSongs()->back();
    profile->UpdateBestScore(last, Difficulty::Advanced, kBest + 1);  // and a save
    engine->FlushPrefs();
    EXPECT_TRUE(engine->prefs().lastSaveSucceeded());
    const auto bytes = std::filesystem::file_size(dataDir.File("prefs.json"));
    EXPECT_LT(bytes, KeyValueStore::kMaxFileBytes / 2) << bytes << " bytes";
    RecordProperty("StoreBytes", std::to_string(bytes));
    std::printf("the store holds %ju bytes\n", static_cast<std::uintmax_t>(bytes));
    // And the next start reads it all back.
    GameObject& next = Create("Progress2");
    songs = &next.AddComponent<SongMgr>();
    songs->OwnSongs = folder;
    profile = &next.AddComponent<ProfileMgr>();
    profile->SongMgr = songs;
    Start(catalogue.ToJsonText());
    EXPECT_TRUE(profile->profiles().Absent.empty());
    const SongRef again = songs->GetSongs()->back();
    EXPECT_EQ(again->ProgressOn(static_cast<int>(Difficulty::Advanced)).Best, kBest + 1);
    EXPECT_TRUE(songs->GetSong(0)->Completed);
}

}  // namespace
}  // namespace vt
