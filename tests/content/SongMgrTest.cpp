#include <gtest/gtest.h>

#include <set>

#include "content/CatalogueFixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using Entry = test::CatalogueFixture::Entry;

class SongMgrTest : public test::CatalogueFixture {};

TEST_F(SongMgrTest, TwoListsFromOneTextShareNoRecords) {
    songs->LoadSong(Songs({{false}, {true}}));
    ASSERT_EQ(songs->SongList->size(), 2u);
    ASSERT_EQ(songs->SongListDefault->size(), 2u);
    EXPECT_NE((*songs->SongList)[0], (*songs->SongListDefault)[0]);
    (*songs->SongList)[1]->Locked = false;
    EXPECT_TRUE(songs->GetSongDefaultById("s1")->Locked);
    EXPECT_EQ(songs->GetSongs(), songs->GetSongs());  // the same list object every time
    EXPECT_THROW(songs->GetSong(2), std::out_of_range);
}

TEST_F(SongMgrTest, SetSongCopiesOnlyProgressAndAnEmptyTagKeepsTheCatalogues) {
    songs->LoadSong(Songs({{true, 0, "new"}}));
    SongInfo saved;
    saved.Id = "other";
    saved.Name = "Other";
    saved.Locked = false;
    saved.Completed = true;
    saved.Star = 2;
    saved.Percent = 80;
    saved.Score = 7;
    saved.Diamond = 99;
    saved.Tag = "";
    songs->SetSong(0, saved);
    const SongInfo& song = *songs->GetSong(0);
    EXPECT_EQ(song.Id, "s0");
    EXPECT_EQ(song.Name, "Song 0");
    EXPECT_EQ(song.Diamond, 0);
    EXPECT_EQ(song.Tag, "new");
    EXPECT_FALSE(song.Locked);
    EXPECT_TRUE(song.Completed);
    EXPECT_EQ(song.Star, 2);
    EXPECT_EQ(song.Percent, 80);
    EXPECT_EQ(song.Score, 7);
}

TEST_F(SongMgrTest, IndexByIdFallsBackToTheFirstSong) {
    songs->LoadSong(Songs({{false}, {true}, {true}}));
    EXPECT_EQ(songs->GetSongIndexById("s2"), 2);
    EXPECT_EQ(songs->GetSongIndexById("nope"), 0);
    EXPECT_EQ(songs->GetSongIndexById(""), 0);
    EXPECT_EQ(songs->GetSongIndexById("S2"), 0);  // case-sensitive
}

struct SuggestCase {
    const char* name;
    std::vector<Entry> catalogue;
    std::string order;
    int expected;  // -1: a random song
};

class SuggestTest : public test::CatalogueFixture,
                    public ::testing::WithParamInterface<SuggestCase> {};

TEST_P(SuggestTest, FollowsTheOrderText) {
    songs->LoadSong(Songs(GetParam().catalogue));
    Config::Remote.SuggestSong.Order = GetParam().order;
    if (GetParam().expected >= 0) {
        EXPECT_EQ(songs->GetSuggestSongs(nullptr), songs->GetSong(GetParam().expected));
        return;
    }
    std::set<SongInfo*> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(songs->GetSuggestSongs(nullptr).get());
    EXPECT_EQ(seen.size(), GetParam().catalogue.size());  // every song can come out
}

const char* const kDefaultOrder = "video_new,video,diamond_new,diamond,uncomplete";

INSTANTIATE_TEST_SUITE_P(
    Orders, SuggestTest,
    ::testing::Values(
        SuggestCase{"DiamondNewBeatsVideoWhenOnlyADiamondSongIsLocked",
                    {{false, 0, "hidden", true}, {true, 5, "new"}},
                    kDefaultOrder,
                    1},
        SuggestCase{
            "VideoNewFirst", {{true, 0}, {true, 0, "NEW"}, {true, 3, "new"}}, kDefaultOrder, 1},
        SuggestCase{"VideoBeforeDiamond", {{true, 3}, {true, 0}}, kDefaultOrder, 1},
        SuggestCase{"UncompleteLast", {{false, 0, "hidden", true}, {false}}, kDefaultOrder, 1},
        SuggestCase{"NegativeDiamondIsNoLockedKind", {{true, -1}, {false}}, kDefaultOrder, 1},
        SuggestCase{"AllDoneGivesARandomSong",
                    {{false, 0, "hidden", true}, {false, 0, "hidden", true}},
                    kDefaultOrder,
                    -1},
        SuggestCase{"LeadingBlankMatchesNothing", {{true, 0}, {true, 0}}, " video", -1},
        SuggestCase{"EmptyOrderIsRandom", {{true, 0}, {false}}, "", -1},
        SuggestCase{
            "EmptyItemsAreSkipped", {{false, 0, "hidden", true}, {true, 2}}, ",,diamond", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongMgrTest, AnEmptyCatalogueSuggestsNothing) {
    songs->LoadSong(Songs({}));
    EXPECT_EQ(songs->GetSuggestSongs(nullptr), nullptr);
    EXPECT_TRUE(songs->IsEmpty());
}

TEST_F(SongMgrTest, ATextThatIsNoCatalogueFallsBackToThePackagedOne) {
    LogCapture log;
    songs->LoadSong("{\"NotList\": []}");
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    // The packaged catalogue is built from content/ by the content tool with every build.
    const auto packaged = engine->application().LoadPackagedText("Songs");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(songs->GetSongs()->size(), SongData::FromJsonText(*packaged).List.size());
    EXPECT_FALSE(songs->IsEmpty());
}

TEST_F(SongMgrTest, WithoutAnyReadableCatalogueTheListIsEmpty) {
    engine->application().SetStreamingAssetsPath(dataDir.str());  // no packaged texts here
    LogCapture log;
    songs->LoadSong("not json");
    EXPECT_TRUE(songs->IsEmpty());
    EXPECT_EQ(log.Count(Log::Level::Error), 2);
    EXPECT_EQ(songs->GetSongIndexById("s0"), 0);
}

TEST_F(SongMgrTest, CountsCompletedSongs) {
    songs->LoadSong(Songs({{false, 0, "hidden", true}, {false}, {true, 0, "hidden", true}}));
    EXPECT_EQ(songs->GetCompleteSongCount(), 2);
}

}  // namespace
}  // namespace vt
