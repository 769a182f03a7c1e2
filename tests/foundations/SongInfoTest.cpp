/*
 * Checks how a song list is read from JSON and written back, and how a song's tag is judged.
 * Reading keeps what it can: a bad member falls back to its default, a bad element is left out,
 * and an unreadable text gives an empty list. The complaints about one text are gathered into a
 * single error line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundations/SongData.h"
#include "foundations/SongInfo.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using nlohmann::json;

class SongDataTest : public ::testing::Test {
protected:
    LogCapture log;
};

TEST_F(SongDataTest, ASongWithoutTagIsHiddenAndAbsentMembersKeepTheirDefaults) {
    const SongData data = SongData::FromJsonText(R"({"List":[{"Id":"s1","Name":"First"}]})");
    ASSERT_EQ(data.List.size(), 1u);
    const SongInfo& song = data.List[0];
    EXPECT_EQ(song.Id, "s1");
    EXPECT_EQ(song.Name, "First");
    EXPECT_EQ(song.Path, "");
    EXPECT_EQ(song.Tag, "hidden");
    EXPECT_TRUE(song.IsTagHidden());
    EXPECT_FALSE(song.Locked);
    EXPECT_FALSE(song.Completed);
    EXPECT_EQ(song.Score + song.Star + song.Percent + song.Diamond, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SongDataTest, EveryMemberIsReadAndWrittenUnderItsOwnName) {
    const json text = json::parse(R"({"List":[
        {"Id":"a","Name":"Alpha","Path":"songs/alpha","Locked":true,"Completed":true,
         "Score":12,"Star":2,"Percent":71,"Diamond":5,"Tag":"NEW",
         "Tabs":[{"Tab":3,"Star":2,"Percent":71,"Best":12}]},
        {"Id":"b","Name":"Beta","Path":"https://example.com/beta","Locked":false,
         "Completed":false,"Score":0,"Star":0,"Percent":0,"Diamond":0,"Tag":"hidden",
         "Tabs":[]}]})");
    const SongData data = SongData::FromJsonText(text.dump());
    ASSERT_EQ(data.List.size(), 2u);
    EXPECT_EQ(data.List[0].Path, "songs/alpha");
    EXPECT_TRUE(data.List[0].Locked);
    EXPECT_EQ(data.List[0].Percent, 71);
    EXPECT_EQ(data.List[0].Diamond, 5);
    // ProgressOn looks for the entry whose Tab is 3, not for the entry at index 3. Tab 1 has no
    // entry and reads as zero progress.
    EXPECT_EQ(data.List[0].ProgressOn(3).Best, 12);
    EXPECT_EQ(data.List[0].ProgressOn(1).Best, 0);
    // Compares parsed values, so spacing and member order are free, but a missing, extra or
    // renamed member fails.
    EXPECT_EQ(json::parse(data.ToJsonText()), text);
}

TEST_F(SongDataTest, NullStringsReadAsEmptyWithoutComplaint) {
    const SongData data =
        SongData::FromJsonText(R"({"List":[{"Id":null,"Name":null,"Path":null,"Tag":null}]})");
    ASSERT_EQ(data.List.size(), 1u);
    EXPECT_EQ(data.List[0].Id, "");
    // A null tag ends up as "hidden", just like an absent one, so such a song stays out of sight.
    EXPECT_EQ(data.List[0].Tag, "hidden");
    EXPECT_TRUE(log.Lines().empty());
}

struct BadSongsCase {
    const char* label;
    const char* text;
    // A song whose Id was refused still appears here, with an empty string.
    std::vector<std::string> ids;  // the songs read
    const char* inError;
};

class SongDataBadTest : public SongDataTest, public ::testing::WithParamInterface<BadSongsCase> {};

TEST_P(SongDataBadTest, KeepsWhatCanBeReadAndLogsOneError) {
    SongData data;
    EXPECT_NO_THROW(data = SongData::FromJsonText(GetParam().text, "Songs"));
    std::vector<std::string> ids;
    for (const SongInfo& song : data.List)
        ids.push_back(song.Id);
    EXPECT_EQ(ids, GetParam().ids);
    // Stops unless there is one error, so front() below has a line to return.
    ASSERT_EQ(log.Count(Log::Level::Error), 1);
    const std::string line = log.Lines().front().text;
    // The name passed to FromJsonText opens the line and tells which text was bad.
    EXPECT_EQ(line.rfind("Songs", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().inError), std::string::npos) << line;
}

// A wrong element is dropped but still counts in the numbering: "b" is List[1], and a and c
// remain. A wrong member costs only itself, so the song with Id 7 stays with an empty Id. Two such
// faults share one line, joined by "; ".
INSTANTIATE_TEST_SUITE_P(
    Texts, SongDataBadTest,
    ::testing::Values(
        BadSongsCase{"NotJson", "Songs", {}, "syntax error"},
        BadSongsCase{"ListNotAnArray", R"({"List":{"Id":"a"}})", {}, "List is an object"},
        BadSongsCase{"ElementNotAnObject",
                     R"({"List":[{"Id":"a"},"b",{"Id":"c"}]})",
                     {"a", "c"},
                     "List[1] is a string, not an object"},
        BadSongsCase{"WrongMemberType",
                     R"({"List":[{"Id":7},{"Id":"b","Locked":"yes"}]})",
                     {"", "b"},
                     "List[0].Id is a number, not a string; List[1].Locked is a string"},
        BadSongsCase{"Nested",
                     R"({"List":[{"Id":"a","Extra":)"
                     "[[[[[[[[[[[[[[[[[[[[[[[["
                     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]",
                     {},
                     "deeper than"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SongDataTest, AWrongTypedMemberKeepsItsDefaultAndTheRestIsRead) {
    const SongData data =
        SongData::FromJsonText(R"({"List":[{"Id":"a","Star":"3","Percent":55,"Tag":5}]})");
    ASSERT_EQ(data.List.size(), 1u);
    EXPECT_EQ(data.List[0].Star, 0);
    EXPECT_EQ(data.List[0].Percent, 55);
    // A number as tag hides the song, since the default is "hidden".
    EXPECT_EQ(data.List[0].Tag, "hidden");
}

struct TagCase {
    const char* tag;
    bool hidden;
    bool isNew;
};

class SongTagTest : public ::testing::TestWithParam<TagCase> {};

// The two checks differ: hidden ignores blanks around the word but not its case, while new ignores
// case but not blanks.
TEST_P(SongTagTest, HiddenAfterTrimmingBlanksNewInAnyCase) {
    SongInfo song;
    song.Tag = GetParam().tag;
    EXPECT_EQ(song.IsTagHidden(), GetParam().hidden);
    EXPECT_EQ(song.IsNew(), GetParam().isNew);
}

// So " hidden " is hidden and "Hidden" is not, while "New" is new and " new" is not. An empty tag
// is neither: the default applies to an absent or null tag when reading, not to one set directly.
INSTANTIATE_TEST_SUITE_P(
    Tags, SongTagTest,
    ::testing::Values(TagCase{"hidden", true, false}, TagCase{" hidden ", true, false},
                      TagCase{"\thidden\n", true, false}, TagCase{"Hidden", false, false},
                      TagCase{"hid den", false, false}, TagCase{"NEW", false, true},
                      TagCase{"new", false, true}, TagCase{"New", false, true},
                      TagCase{" new", false, false}, TagCase{"news", false, false},
                      TagCase{"", false, false}, TagCase{"HOT", false, false}));

}  // namespace
}  // namespace vt
