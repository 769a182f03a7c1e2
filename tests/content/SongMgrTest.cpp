/*
 * Feeds catalogue texts to a SongMgr and checks which songs it keeps, what it logs and which song
 * it suggests. The text comes from the fixture's Songs() or from Catalogue(), which fills a
 * SongData and serialises it; LoadSong takes it in, and the tests read the result through the
 * lists and getters. Error lines are part of the tested behaviour, so a LogCapture has to exist
 * before the load. A text that cannot be read sends the load on to the packaged catalogue, and
 * some tests move the streaming assets path first to control what is found there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/CatalogueFixture.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using Entry = test::CatalogueFixture::Entry;

class SongMgrTest : public test::CatalogueFixture {};

// The two lists must not share records, or progress written to a song would also change the record
// as it was delivered. Song s1 arrives locked, is unlocked in SongList, and must still be locked
// in the default list.
TEST_F(SongMgrTest, TwoListsFromOneTextShareNoRecords) {
    songs->LoadSong(Songs({{false}, {true}}));
    ASSERT_EQ(songs->SongList->size(), 2u);
    ASSERT_EQ(songs->SongListDefault->size(), 2u);
    // This compares the references, not the contents: two equal records in separate objects pass.
    EXPECT_NE((*songs->SongList)[0], (*songs->SongListDefault)[0]);
    (*songs->SongList)[1]->Locked = false;
    EXPECT_TRUE(songs->GetSongDefaultById("s1")->Locked);
    EXPECT_EQ(songs->GetSongs(), songs->GetSongs());  // the same list object every time
    // Two songs have the indices 0 and 1, so 2 is the first index past the end. It throws instead
    // of giving null.
    EXPECT_THROW(songs->GetSong(2), std::out_of_range);
}

TEST_F(SongMgrTest, SetSongCopiesOnlyProgressAndAnEmptyTagKeepsTheCatalogues) {
    songs->LoadSong(Songs({{true, 0, "new"}}));
    // Id, Name and Diamond differ from the catalogue's values, so the checks below show which side
    // each field came from: these three stay the catalogue's, while the lock, completion, stars,
    // percent and score are the saved ones.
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
    // A result of 0 means either the first song or no match, so a caller cannot tell an unknown id
    // from the index alone.
    EXPECT_EQ(songs->GetSongIndexById("s2"), 2);
    EXPECT_EQ(songs->GetSongIndexById("nope"), 0);
    EXPECT_EQ(songs->GetSongIndexById(""), 0);
    EXPECT_EQ(songs->GetSongIndexById("S2"), 0);  // case-sensitive
}

// One row: a catalogue, the order text and the index of the song that must come out. The rows give
// an Entry as locked, diamonds, tag and completed, and leave out trailing values.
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
    // The order is set after the catalogue is loaded, so it has to be read when a song is picked
    // and not in LoadSong.
    Config::Remote.SuggestSong.Order = GetParam().order;
    if (GetParam().expected >= 0) {
        EXPECT_EQ(songs->GetSuggestSongs(nullptr), songs->GetSong(GetParam().expected));
        return;
    }
    // A random pick cannot be compared with one song, so the test draws 200 times and collects the
    // records seen. The random rows have two songs each; with even odds, the chance that one never
    // comes out is 2 to the power of -199.
    std::set<SongInfo*> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(songs->GetSuggestSongs(nullptr).get());
    EXPECT_EQ(seen.size(), GetParam().catalogue.size());  // every song can come out
}

// Kinds are tried from left to right, and the first one that fits a song decides. In the rows,
// video is a locked song at 0 diamonds, diamond a locked one above 0, a _new kind also needs the
// "new" tag in either case, and uncomplete is an unlocked song not yet completed.
const char* const kDefaultOrder = "video_new,video,diamond_new,diamond,uncomplete";

// The order of kinds goes before the place in the list: in VideoNewFirst, song 0 already fits
// video, but song 1 fits video_new and wins. A song locked at -1 diamonds fits neither video nor
// diamond, and being locked it is not uncomplete either, so song 1 is picked. Items are not
// trimmed: " video" with its blank is no known kind, which leaves the random choice. An empty item
// is passed over and does not end the search.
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
    // A well-formed catalogue without songs is accepted as empty; it does not fall back to the
    // packaged one. The suggestion is then null, which callers must expect.
    songs->LoadSong(Songs({}));
    EXPECT_EQ(songs->GetSuggestSongs(nullptr), nullptr);
    EXPECT_TRUE(songs->IsEmpty());
}

// A song of the player's own that cannot be played is never suggested, by a rule or at random;
// with nothing else to suggest there is no suggestion.
TEST_F(SongMgrTest, ASongThatCannotBePlayedIsNoSuggestion) {
    // If they could be played, song 0 would win by video_new and song 2 by uncomplete. Song 1 is
    // unlocked and completed, so no kind fits it and it can only come from the random choice.
    songs->LoadSong(Songs({{true, 0, "new"}, {false, 0, "hidden", true}, {false}}));
    songs->GetSong(0)->Unplayable = "damaged file";
    songs->GetSong(2)->Unplayable = "damaged file";
    Config::Remote.SuggestSong.Order = kDefaultOrder;
    // One draw would prove little: a random choice among all three songs would hit song 1 one time
    // in three.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(songs->GetSuggestSongs(nullptr), songs->GetSong(1));
    // The list still holds three songs, so the null below comes from leaving out unplayable ones
    // and not from an empty catalogue.
    songs->GetSong(1)->Unplayable = "too few notes";
    EXPECT_EQ(songs->GetSuggestSongs(nullptr), nullptr);
}

TEST_F(SongMgrTest, ATextThatIsNoCatalogueFallsBackToThePackagedOne) {
    LogCapture log;
    // This is valid JSON, so being parseable is not enough: without its list the text is refused,
    // with one error line.
    songs->LoadSong("{\"NotList\": []}");
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    // The packaged catalogue is built from content/ by the content tool with every build.
    const auto packaged = engine->application().LoadPackagedText("Songs");
    ASSERT_TRUE(packaged);
    // The expected size is read from the same packaged text, so the test does not depend on which
    // songs a build contains.
    EXPECT_EQ(songs->GetSongs()->size(), SongData::FromJsonText(*packaged).List.size());
    EXPECT_FALSE(songs->IsEmpty());
}

TEST_F(SongMgrTest, WithoutAnyReadableCatalogueTheListIsEmpty) {
    engine->application().SetStreamingAssetsPath(dataDir.str());  // no packaged texts here
    LogCapture log;
    songs->LoadSong("not json");
    EXPECT_TRUE(songs->IsEmpty());
    // One error is for the given text, the other for the packaged catalogue that cannot be found
    // either.
    EXPECT_EQ(log.Count(Log::Level::Error), 2);
    // The fallback index is 0 even in an empty list, so an index from here does not prove that
    // there is a song.
    EXPECT_EQ(songs->GetSongIndexById("s0"), 0);
}

// count songs "sN", each changed by change when given.
std::string Catalogue(size_t count, const std::function<void(SongInfo&, size_t)>& change = {}) {
    // Building the text through SongData keeps its field names in step with the parser. The change
    // runs after the default values are set, so it can replace any of them.
    SongData data;
    data.List.resize(count);
    for (size_t i = 0; i < count; ++i) {
        SongInfo& song = data.List[i];
        song.Id = "s" + std::to_string(i);
        song.Name = "Song " + std::to_string(i);
        song.Path = "song" + std::to_string(i);
        // Calling an empty std::function throws std::bad_function_call, and the default argument
        // is an empty one.
        if (change)
            change(song, i);
    }
    return data.ToJsonText();
}

// The ids in list order, so that one comparison shows both which songs were kept and that their
// order held.
std::vector<std::string> Ids(const SongMgr& songs) {
    std::vector<std::string> ids;
    for (const SongRef& song : *songs.GetSongs())
        ids.push_back(song->Id);
    return ids;
}

// Adds whole units until the length is reached, so the result is exact only for a multiple of the
// unit's length: a two-byte unit gives 200 bytes for 200, but 202 for 201. The unit must not be
// empty, or the loop would not end.
std::string Repeated(const std::string& unit, size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += unit;
    return text;
}

// The member pointer lets one test body put the text into whichever string field of SongInfo the
// row names.
struct TextLimitCase {
    const char* label;
    std::string SongInfo::*member;
    std::string text;
    bool kept;
    const char* line;  // the start of the one error line when left out
};

class SongTextLimitTest : public SongMgrTest,
                          public ::testing::WithParamInterface<TextLimitCase> {};

TEST_P(SongTextLimitTest, ASongWithATextOverItsLimitIsLeftOut) {
    const TextLimitCase& c = GetParam();
    LogCapture log;
    // Only the middle song is changed. The neighbours s0 and s2 show that leaving out one song
    // neither stops the load nor disturbs the order.
    songs->LoadSong(Catalogue(3, [&](SongInfo& song, size_t i) {
        if (i == 1)
            song.*c.member = c.text;
    }));
    if (c.kept) {
        ASSERT_EQ(songs->GetSongs()->size(), 3u);
        EXPECT_EQ((*songs->GetSong(1)).*c.member, c.text);  // kept whole, not cut
        EXPECT_EQ(log.Count(Log::Level::Error), 0);
        return;
    }
    EXPECT_EQ(Ids(*songs), (std::vector<std::string>{"s0", "s2"}));
    ASSERT_EQ(log.Count(Log::Level::Error), 1);
    // The whole text is compared, so a change of wording has to be made in the rows too. The error
    // must also be the first line captured, at whatever level.
    EXPECT_EQ(log.Lines().front().text, c.line);
}

// Each length limit is tried at its last allowed byte and just past it. The address prefix is 20
// bytes long, so 1004 more reach 1024 exactly. The file: scheme is refused in capitals too, while
// dots are refused as a path segment and not as part of a name: "rags/../../song" is left out,
// "rags/..maple.." is kept.
INSTANTIATE_TEST_SUITE_P(
    Limits, SongTextLimitTest,
    ::testing::Values(
        TextLimitCase{"IdAtItsLimit", &SongInfo::Id, std::string(128, 'i'), true, ""},
        TextLimitCase{"IdOver", &SongInfo::Id, std::string(129, 'i'), false,
                      "Songs: 1 song(s) with a Id over 128 bytes left out"},
        TextLimitCase{"NameAtItsLimit", &SongInfo::Name, std::string(200, 'n'), true, ""},
        TextLimitCase{"NameOver", &SongInfo::Name, std::string(201, 'n'), false,
                      "Songs: 1 song(s) with a Name over 200 bytes left out"},
        // Bytes, not letters: 100 two-byte letters fit, 101 do not.
        TextLimitCase{"NameOfTwoByteLettersAtItsLimit", &SongInfo::Name, Repeated("\xC3\xA9", 200),
                      true, ""},
        TextLimitCase{"NameOfTwoByteLettersOver", &SongInfo::Name, Repeated("\xC3\xA9", 202), false,
                      "Songs: 1 song(s) with a Name over 200 bytes left out"},
        TextLimitCase{"AddressAtItsLimit", &SongInfo::Path,
                      "https://example.com/" + std::string(1004, 'p'), true, ""},
        TextLimitCase{"AddressOver", &SongInfo::Path,
                      "https://example.com/" + std::string(1005, 'p'), false,
                      "Songs: 1 song(s) with a Path over 1024 bytes left out"},
        TextLimitCase{"TagAtItsLimit", &SongInfo::Tag, std::string(32, 't'), true, ""},
        TextLimitCase{"TagOver", &SongInfo::Tag, std::string(33, 't'), false,
                      "Songs: 1 song(s) with a Tag over 32 bytes left out"},
        // A Path names a web address or a packaged file, never a file of the device.
        TextLimitCase{"PathIntoTheOwnSongs", &SongInfo::Path,
                      "file:///home/player/.local/share/Vromtune/cache/own/own-0123", false,
                      "Songs: 1 song(s) with a file: Path left out: a song is a web address or "
                      "a packaged file"},
        TextLimitCase{"PathFileInCapitals", &SongInfo::Path, "FILE:/etc/passwd", false,
                      "Songs: 1 song(s) with a file: Path left out: a song is a web address or "
                      "a packaged file"},
        TextLimitCase{"PathClimbingOut", &SongInfo::Path, "../../../../home/player/song", false,
                      "Songs: 1 song(s) with a Path that leaves the packaged assets (\"/\" or "
                      "\"..\") left out"},
        TextLimitCase{"PathClimbingOutOfAFolder", &SongInfo::Path, "rags/../../song", false,
                      "Songs: 1 song(s) with a Path that leaves the packaged assets (\"/\" or "
                      "\"..\") left out"},
        TextLimitCase{"PathFromTheRoot", &SongInfo::Path, "/home/player/song", false,
                      "Songs: 1 song(s) with a Path that leaves the packaged assets (\"/\" or "
                      "\"..\") left out"},
        TextLimitCase{"PathWithDotsInAName", &SongInfo::Path, "rags/..maple..", true, ""},
        TextLimitCase{"PathInAFolder", &SongInfo::Path, "rags/maple", true, ""}),
    [](const auto& info) { return info.param.label; });

// The packaged catalogue is held to the same rules as a server's.
TEST_F(SongMgrTest, ThePackagedCatalogueNamesNoFileOfTheDeviceEither) {
    engine->application().SetStreamingAssetsPath(dataDir.str());
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before LoadSong reads it.
    std::ofstream(dataDir.File("Songs.json")) << Catalogue(3, [](SongInfo& song, size_t i) {
        if (i == 0)
            song.Path = "file:///elsewhere/song";
        else if (i == 1)
            song.Path = "../song";
    });
    LogCapture log;
    songs->LoadSong("not json");
    EXPECT_EQ(Ids(*songs), std::vector<std::string>{"s2"});
    // The unreadable text logs an error of its own, so the lines are searched by content here
    // instead of counted in total.
    EXPECT_EQ(log.CountContaining("1 song(s) with a file: Path left out"), 1);
    EXPECT_EQ(log.CountContaining("1 song(s) with a Path that leaves the packaged assets"), 1);
}

TEST_F(SongMgrTest, EachKindOfOverlongTextIsOneLineHoweverManySongsHaveIt) {
    LogCapture log;
    // Songs 0 to 4 get a name that is too long, 5 and 6 a path that is too long, and s7 stays.
    // Seven songs are left out, but there are two lines, one for each kind with its count.
    songs->LoadSong(Catalogue(8, [](SongInfo& song, size_t i) {
        if (i < 5)
            song.Name = std::string(300, 'n');
        else if (i < 7)
            song.Path = std::string(2000, 'p');
    }));
    EXPECT_EQ(Ids(*songs), std::vector<std::string>{"s7"});
    ASSERT_EQ(log.Count(Log::Level::Error), 2);
    EXPECT_EQ(log.CountContaining("5 song(s) with a Name over 200 bytes"), 1);
    EXPECT_EQ(log.CountContaining("2 song(s) with a Path over 1024 bytes"), 1);
}

struct SongCountCase {
    const char* label;
    size_t listed;
    size_t overlong;  // of them, the first ones given an overlong name
    size_t last;      // the number of the last song kept
    int errors;
};

class SongCountLimitTest : public SongMgrTest,
                           public ::testing::WithParamInterface<SongCountCase> {};

TEST_P(SongCountLimitTest, OnlyTheFirstSongsUpToTheMostAreOffered) {
    const SongCountCase& c = GetParam();
    LogCapture log;
    songs->LoadSong(Catalogue(c.listed, [&](SongInfo& song, size_t i) {
        if (i < c.overlong)
            song.Name = std::string(201, 'n');
    }));
    // The maximum applies to what remains after the text limits. With 10003 listed and 1 overlong,
    // 10002 remain and 10000 are kept, s1 to s10000. A row must not have more overlong songs than
    // listed ones, as the unsigned difference would wrap round.
    const size_t kept = std::min(c.listed - c.overlong, SongData::kMaxSongs);
    ASSERT_EQ(songs->GetSongs()->size(), kept);
    EXPECT_EQ(songs->GetSong(static_cast<int>(kept) - 1)->Id, "s" + std::to_string(c.last));
    EXPECT_EQ(songs->SongListDefault->size(), kept);
    EXPECT_EQ(log.Count(Log::Level::Error), c.errors);
    // The bool on the right counts as 0 or 1: the line comes once when songs were cut off and
    // otherwise not at all.
    EXPECT_EQ(log.CountContaining("only the first 10000 are offered"),
              c.listed - c.overlong > kept);
}

// The last column adds up both kinds of error line: the third row has only the one for overlong
// names, the fourth also the one for the cut. The song numbers are written out for a maximum of
// 10000, as is the text searched for in the test, so they must change together with kMaxSongs.
INSTANTIATE_TEST_SUITE_P(
    Limits, SongCountLimitTest,
    ::testing::Values(
        SongCountCase{"AtTheMost", SongData::kMaxSongs, 0, 9999, 0},
        SongCountCase{"OverTheMost", SongData::kMaxSongs + 5, 0, 9999, 1},
        // The songs left out for their texts do not count.
        SongCountCase{"AtTheMostOnceOverlongOnesAreOut", SongData::kMaxSongs + 2, 2, 10001, 1},
        SongCountCase{"OverTheMostAndOverlong", SongData::kMaxSongs + 3, 1, 10000, 2}),
    [](const auto& info) { return info.param.label; });

TEST_F(SongMgrTest, CountsCompletedSongs) {
    // Song 2 is completed while still locked and is counted, so the lock plays no part.
    songs->LoadSong(Songs({{false, 0, "hidden", true}, {false}, {true, 0, "hidden", true}}));
    EXPECT_EQ(songs->GetCompleteSongCount(), 2);
}

}  // namespace
}  // namespace vt
