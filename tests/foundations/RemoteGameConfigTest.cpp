/*
 * Checks how the tree of game settings is read from JSON text and written back, and what is logged
 * when a value is refused. A text is laid over the built-in tree and the result compared with a
 * tree changed by hand in the same way, so a stray change to another member fails too.
 * Hand-written tables cover partial and bad texts, while EachSetting walks the tree itself and
 * tries the limits of the range each setting declares. Config::Remote outlives a single test, so
 * the test that replaces it puts the built-in tree back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundations/Config.h"
#include "foundations/ConfigRange.h"
#include "foundations/RemoteGameConfig.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

using nlohmann::json;

// The built-in tree, member for member, as the remote configuration service knows it.
const json kDefaults = json::parse(R"({
  "Ads": {"DelayBeforeFirstFS": 30.0, "DelayBetweenFS": 30.0, "MaxGamesBetweenFS": 3.0,
          "DelayBetweenRVAndFS": 15.0, "MaxFailBetweenFS": 1, "FreeFSWhenUnlockBall": false},
  "Diamond": {"VideoEarning": 20, "Multiply": 5, "LevelEarningMin": 8, "LevelEarningMax": 12},
  "Gift": {"ProgressCount": 4},
  "Life": {"Max": 3, "ComboBonus": 9999, "DelayBonus": 5.0},
  "SuggestSong": {"Order": "video_new,video,diamond_new,diamond,uncomplete"},
  "Difficult": {"BallFlyTimeDecreaseRate": 0.0, "BallAlignmentDuration": 0.3, "BallFlyTimeMin": 1.5,
                "BallFlyTimeMax": 2.0, "BasketScale": 1.1, "DiamondFlyTime": 2.0,
                "SkipThrowBallDuration": 1.0, "EndlessMode": false,
                "EndlessBallFlyTimeDecreaseRate": 0.5, "EndlessAudioPitchIncreaseRate": 0.2},
  "IAP": {"DiamondSmall": 120, "DiamondMedium": 250, "DiamondLarge": 400, "DiamondMaximum": 800},
  "Obstacle": {"Max": 10, "ThrowDuration": 0.35, "SkipPercent": 0.2, "SkipNote": 5,
               "PercentDurationOffset": 0.6, "OffsetXMin": 1.5, "OffsetXMax": 3.0},
  "Challenge": {"BallAlignmentDuration": 0.1, "BallFlyTimeMin": 1.0, "BallFlyTimeMax": 1.5,
                "DiamondFlyTime": 1.5, "BasketScale": 0.85, "BombMax": 2, "DiamondBonusMax": 10,
                "TimeCountDown": 3600},
  "LuckyEvent": {"ImportSongCount": 2, "StartSongCount": 4,
                 "DiamondPercent": [100, 95, 95, 75, 75, 75, 50, 50, 0]},
  "General": {"UsePauseButton": true, "UsePauseBackKey": true, "UseAutoSearch": true,
              "UseImportSongFreeTrial": true}
})");

// gtest builds a new fixture for each test, so a check that the log is empty or holds one line is
// not upset by the lines of an earlier test.
class RemoteGameConfigTest : public ::testing::Test {
protected:
    LogCapture log;
};

TEST_F(RemoteGameConfigTest, TheDefaultTextHoldsEveryMemberWithItsBuiltInValue) {
    const json written = json::parse(RemoteGameConfig().ToJsonText());
    // json compares an integer and a float by value, so 3 would equal 3.0 here and the types need
    // the checks below. A float such as 0.35f must be written as 0.35: widened to a double it is
    // about 0.34999999, which differs from the parsed 0.35.
    EXPECT_EQ(written, kDefaults) << written.dump(2);
    // Floats stay floats in the text and ints stay ints, so the service sees the right types.
    EXPECT_TRUE(written["Ads"]["MaxGamesBetweenFS"].is_number_float());
    EXPECT_TRUE(written["Ads"]["MaxFailBetweenFS"].is_number_integer());
}

TEST_F(RemoteGameConfigTest, TheTreeReadBackFromTheDefaultTextEqualsTheBuiltInOne) {
    const RemoteGameConfig builtIn;
    EXPECT_EQ(RemoteGameConfig::FromJsonText(builtIn.ToJsonText()), builtIn);
    // dump() writes the members in alphabetical order, Challenge before Diamond, so this also
    // shows that reading does not depend on the order of the text.
    EXPECT_EQ(RemoteGameConfig::FromJsonText(kDefaults.dump()), builtIn);
    EXPECT_TRUE(log.Lines().empty());
}

// The values differ from the defaults, so a reader that dropped one would be caught. They also lie
// within their ranges, since a value outside would be replaced by its default. The quotes in Order
// need escaping on the way out and unescaping on the way in.
TEST_F(RemoteGameConfigTest, ChangedValuesSurviveWritingAndReading) {
    RemoteGameConfig changed;
    changed.Life.Max = 1;
    changed.Ads.DelayBetweenRVAndFS = 0.35f;
    changed.SuggestSong.Order = "uncomplete, \"quoted\"";
    changed.LuckyEvent.DiamondPercent = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    changed.General.UsePauseBackKey = false;
    EXPECT_EQ(RemoteGameConfig::FromJsonText(changed.ToJsonText()), changed);
}

// A remote text that names some members changes only those.
struct PartialCase {
    const char* label;
    const char* text;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(RemoteGameConfig&);  // what the text should change in the built-in tree
};

class RemoteGameConfigPartialTest : public RemoteGameConfigTest,
                                    public ::testing::WithParamInterface<PartialCase> {};

// Applies the case's change to a built-in tree and compares whole trees, so it covers the members
// the text does not name as well as those it does.
TEST_P(RemoteGameConfigPartialTest, ChangesOnlyTheMembersNamed) {
    RemoteGameConfig expected;
    GetParam().change(expected);
    EXPECT_EQ(RemoteGameConfig::FromJsonText(GetParam().text), expected);
    // Counts errors alone, so a line of a lower level would not fail this test.
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}

// An integer is taken for a float setting (45), while an empty object or an unknown name changes
// nothing and is no error. The last argument turns the label into the test's name, so labels must
// be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteGameConfigPartialTest,
    ::testing::Values(PartialCase{"OneLife", R"({"Life":{"Max":1}})",
                                  [](RemoteGameConfig& c) { c.Life.Max = 1; }},
                      PartialCase{"AdsFails", R"({"Ads":{"MaxFailBetweenFS":3}})",
                                  [](RemoteGameConfig& c) { c.Ads.MaxFailBetweenFS = 3; }},
                      PartialCase{"FloatFromInt", R"({"Ads":{"DelayBetweenFS":45}})",
                                  [](RemoteGameConfig& c) { c.Ads.DelayBetweenFS = 45; }},
                      PartialCase{"Empty", "{}", [](RemoteGameConfig&) {}},
                      PartialCase{"EmptyRecord", R"({"General":{}})", [](RemoteGameConfig&) {}},
                      PartialCase{"UnknownMembers", R"({"Extra":{"X":1},"Life":{"Lives":7}})",
                                  [](RemoteGameConfig&) {}},
                      PartialCase{"Order", R"({"SuggestSong":{"Order":""}})",
                                  [](RemoteGameConfig& c) { c.SuggestSong.Order = ""; }},
                      PartialCase{"ShortList", R"({"LuckyEvent":{"DiamondPercent":[1,2]}})",
                                  [](RemoteGameConfig& c) {
                                      // The list is replaced as a whole: the two values stand
                                      // alone and are not laid over the first two of the nine
                                      // defaults.
                                      c.LuckyEvent.DiamondPercent = {1, 2};
                                  }}),
    [](const auto& info) { return std::string(info.param.label); });

// Texts the tree cannot take: every member that cannot be taken keeps its default and is one
// error line of its own, naming the member and the default; nothing is thrown.
struct BadCase {
    const char* label;
    // A std::string, unlike the text of PartialCase, because some cases build theirs at run time,
    // such as the one with 100000 opening brackets.
    std::string text;
    void (*change)(RemoteGameConfig&);  // what the text still changes in the built-in tree
    // May be just a part of the line, since the details of a syntax error are worded by the JSON
    // library.
    std::string line;                   // found in the one error line
};

class RemoteGameConfigBadTest : public RemoteGameConfigTest,
                                public ::testing::WithParamInterface<BadCase> {};

TEST_P(RemoteGameConfigBadTest, KeepsTheDefaultAndLogsOneLineNamingTheMember) {
    RemoteGameConfig read;
    // Declared before the macro, read is still the built-in tree if the call throws, and the
    // checks below can go on.
    EXPECT_NO_THROW(read = RemoteGameConfig::FromJsonText(GetParam().text));
    RemoteGameConfig expected;
    GetParam().change(expected);
    EXPECT_EQ(read, expected);
    // Stops the test here unless there is exactly one line, because front() on an empty list is
    // undefined.
    ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Texts());
    const LogCapture::Line line = log.Lines().front();
    EXPECT_EQ(line.level, Log::Level::Error);
    // rfind with position 0 can match only at the start, so 0 means the line begins with the
    // prefix. The colon is left out because the line for unreadable JSON goes on with "is not
    // readable".
    EXPECT_EQ(line.text.rfind("GameConfig", 0), 0u) << line.text;
    EXPECT_NE(line.text.find(GetParam().line), std::string::npos) << line.text;
}

auto kNoChange = [](RemoteGameConfig&) {};
// The default list as an error line prints it. One bad element refuses the whole list, so the
// fallback names all nine values.
const std::string kPercents = "[100,95,95,75,75,75,50,50,0]";

// The type is checked before the range: 2147483648 is one past the largest int and is called too
// large, while 2147483647 fits and fails the range 1..10. Likewise 1e30 fits a float and fails its
// range, 1e300 fits only a double, and 1e999 fits neither, so the parser refuses the text. A
// refused member leaves its neighbours alone, as ComboBonus 7 shows, but a text that cannot be
// parsed or is nested too deeply is dropped whole: DeeplyNested does not keep its Life.Max of 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteGameConfigBadTest,
    ::testing::Values(
        // Too large: the life icons once took 5.4 GB before the game ran out of memory.
        BadCase{"LivesIntMax", R"({"Life":{"Max":2147483647,"ComboBonus":7}})",
                [](RemoteGameConfig& c) { c.Life.ComboBonus = 7; },
                "GameConfig: Life.Max 2147483647 is outside 1..10; using 3"},
        BadCase{"LivesHundredThousand", R"({"Life":{"Max":100000}})", kNoChange,
                "GameConfig: Life.Max 100000 is outside 1..10; using 3"},
        BadCase{"LivesPastAnInt", R"({"Life":{"Max":2147483648}})", kNoChange,
                "GameConfig: Life.Max is too large for an int; using 3"},
        BadCase{"NoLives", R"({"Life":{"Max":0}})", kNoChange,
                "GameConfig: Life.Max 0 is outside 1..10; using 3"},
        BadCase{"NegativeLives", R"({"Life":{"Max":-1}})", kNoChange,
                "GameConfig: Life.Max -1 is outside 1..10; using 3"},
        BadCase{"AdsFailsIntMin", R"({"Ads":{"MaxFailBetweenFS":-2147483648}})", kNoChange,
                "GameConfig: Ads.MaxFailBetweenFS -2147483648 is outside 0..100; using 1"},
        BadCase{"NegativeDelay", R"({"Ads":{"DelayBetweenFS":-5,"DelayBetweenRVAndFS":0}})",
                [](RemoteGameConfig& c) { c.Ads.DelayBetweenRVAndFS = 0; },
                "GameConfig: Ads.DelayBetweenFS -5 is outside 0..3600; using 30"},
        BadCase{"DelayOfYears", R"({"Ads":{"DelayBetweenFS":1e30}})", kNoChange,
                "GameConfig: Ads.DelayBetweenFS 1e+30 is outside 0..3600; using 30"},
        BadCase{"DelayPastAFloat", R"({"Ads":{"DelayBetweenFS":1e300}})", kNoChange,
                "GameConfig: Ads.DelayBetweenFS is too large for a float; using 30"},
        BadCase{"FractionAboveOne", R"({"Obstacle":{"SkipPercent":1.5}})", kNoChange,
                "GameConfig: Obstacle.SkipPercent 1.5 is outside 0..1; using 0.2"},
        BadCase{"MillionObstacles", R"({"Obstacle":{"Max":1000000}})", kNoChange,
                "GameConfig: Obstacle.Max 1000000 is outside 1..100; using 10"},
        // Wrong type.
        BadCase{"LivesAsAString", R"({"Life":{"Max":"3"}})", kNoChange,
                "GameConfig: Life.Max is a string, not an int; using 3"},
        BadCase{"FractionForAnInt", R"({"Life":{"Max":1.5}})", kNoChange,
                "GameConfig: Life.Max is 1.5, not an int; using 3"},
        BadCase{"NullForANumber", R"({"Ads":{"DelayBetweenFS":null}})", kNoChange,
                "GameConfig: Ads.DelayBetweenFS is null, not a number; using 30"},
        BadCase{"BoolAsNumber", R"({"General":{"UsePauseButton":0}})", kNoChange,
                "GameConfig: General.UsePauseButton is a number, not a bool; using true"},
        BadCase{"RecordAsNumber", R"({"Ads":5,"Life":{"Max":2}})",
                [](RemoteGameConfig& c) { c.Life.Max = 2; },
                "GameConfig: Ads is a number, not an object; using its defaults"},
        BadCase{
            "ListWithAString", R"({"LuckyEvent":{"DiamondPercent":[1,"2",3]}})", kNoChange,
            "GameConfig: LuckyEvent.DiamondPercent[1] is a string, not an int; using " + kPercents},
        BadCase{
            "PercentAboveAHundred", R"({"LuckyEvent":{"DiamondPercent":[100,150]}})", kNoChange,
            "GameConfig: LuckyEvent.DiamondPercent[1] 150 is outside 0..100; using " + kPercents},
        BadCase{"LongOrder", R"({"SuggestSong":{"Order":")" + std::string(1001, 'x') + R"("}})",
                kNoChange,
                "GameConfig: SuggestSong.Order has 1001 characters, not 0..1000; using "
                "\"video_new,video,diamond_new,diamond,uncomplete\""},
        // JSON has no NaN nor infinity: as a text it is a wrong type, bare it spoils the text.
        BadCase{"NaNAsAString", R"({"Ads":{"DelayBetweenFS":"NaN"}})", kNoChange,
                "GameConfig: Ads.DelayBetweenFS is a string, not a number; using 30"},
        BadCase{"BareNaN", R"({"Ads":{"DelayBetweenFS":NaN}})", kNoChange,
                "GameConfig is not readable JSON ("},
        BadCase{"Infinite", R"({"Ads":{"DelayBetweenFS":1e999}})", kNoChange,
                "GameConfig is not readable JSON ("},
        // Texts that are not a tree at all.
        BadCase{"NotJson", "<html>Service unavailable</html>", kNoChange, "syntax error"},
        BadCase{"Empty", "", kNoChange, "syntax error"},
        BadCase{"CutShort", R"({"Life":{"Max":1)", kNoChange, "syntax error"},
        BadCase{"AnArray", "[1,2,3]", kNoChange,
                "GameConfig: it is an array, not an object; using the defaults"},
        BadCase{"AString", R"("{\"Life\":{}}")", kNoChange,
                "GameConfig: it is a string, not an object; using the defaults"},
        BadCase{"DeeplyNested", R"({"Life":{"Max":2},"Extra":)" + std::string(100000, '['),
                kNoChange, "deeper than"},
        BadCase{"DeepButWellFormed",
                R"({"Extra":)" + std::string(70, '[') + std::string(70, ']') + "}", kNoChange,
                "deeper than"}),
    [](const auto& info) { return std::string(info.param.label); });

// Absent and null differ: a Life record without Max is accepted silently, while a null Max is
// refused with an error line.
TEST_F(RemoteGameConfigTest, AMissingMemberKeepsItsDefaultWithoutALine) {
    EXPECT_EQ(RemoteGameConfig::FromJsonText(R"({"Life":{"ComboBonus":7}})").Life.Max, 3);
    EXPECT_TRUE(log.Lines().empty());
}

// The text names Obstacle first and Gift last, yet the lines come as Gift, Life, Obstacle. The
// lists are compared in order, so a change in the order of reading shows up here.
TEST_F(RemoteGameConfigTest, EachRefusedMemberIsALineOfItsOwnInTreeOrder) {
    const RemoteGameConfig read = RemoteGameConfig::FromJsonText(
        R"({"Obstacle":{"Max":0},"Life":{"Max":null},"Gift":{"ProgressCount":true}})");
    EXPECT_EQ(read, RemoteGameConfig{});
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "GameConfig: Gift.ProgressCount is a bool, not an int; using 4",
                               "GameConfig: Life.Max is null, not an int; using 3",
                               "GameConfig: Obstacle.Max 0 is outside 1..100; using 10"}));
}

// Calls leaf(path, field, range) for every setting of the tree, in the order of the text.
template <typename Record, typename Leaf>
void EachSetting(Record& record, const std::string& path, Leaf&& leaf) {
    // Members hands over a nested record with no range and a setting with one, and that alone
    // tells them apart. The path grows on the way down: "" becomes "Life." and the leaf receives
    // "Life.Max".
    Record::Members(record, [&](const char* name, auto& field, const auto&... range) {
        // The choice has to be made at compile time, because the generic lambda is compiled for
        // both kinds of field and the branch for the other kind would not fit.
        if constexpr (sizeof...(range) == 0)
            EachSetting(field, path + name + ".", leaf);
        else
            leaf(path + name, field, range...);
    });
}

// A tree text that sets only the setting at path ("Life.Max").
std::string TextSetting(const std::string& path, const json& value) {
    // Splits at the first dot, so the path must be a record and a member: "Life.Max" with 1 gives
    // {"Life":{"Max":1}}.
    const size_t dot = path.find('.');
    return json{{path.substr(0, dot), {{path.substr(dot + 1), value}}}}.dump();
}

// Counts what EachSetting should visit. An array counts as one, since a list such as
// DiamondPercent is a single setting with a single range.
int CountLeaves(const json& value) {
    if (!value.is_object())
        return 1;
    int count = 0;
    for (const auto& member : value)
        count += CountLeaves(member);
    return count;
}

// A default outside its own range would make a text written by ToJsonText fail on reading, so both
// Holds and Problem must accept it.
TEST_F(RemoteGameConfigTest, EverySettingHasARangeThatHoldsItsDefault) {
    RemoteGameConfig tree;
    std::vector<std::string> paths;
    EachSetting(tree, "", [&](const std::string& path, const auto& field, const auto& range) {
        paths.push_back(path);
        EXPECT_TRUE(range.Holds(field)) << path << " " << range.Text(field);
        EXPECT_EQ(range.Problem(path, field), "") << path;
        // A bound at the end of its type bounds nothing (and the ends are checked below by going
        // one past them).
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, int> || std::is_same_v<Field, float>) {
            // Staying within half the type's limits also leaves room for min - 1 and max + 1 in
            // the next test, which for an int at its limit would overflow.
            EXPECT_GT(range.min, std::numeric_limits<Field>::lowest() / 2) << path;
            EXPECT_LT(range.max, std::numeric_limits<Field>::max() / 2) << path;
        }
    });
    // Every member of the text is a setting with a range: the walk saw them all.
    EXPECT_EQ(static_cast<int>(paths.size()), CountLeaves(kDefaults));
    // The first and last paths pin the order of the walk and the way names are joined.
    EXPECT_EQ(paths.front(), "Ads.DelayBeforeFirstFS");
    EXPECT_EQ(paths.back(), "General.UseImportSongFreeTrial");
}

// For every setting, the values at the ends of its range are taken and those just past them are
// refused with the line that names the setting, the value, the range and the default.
TEST_F(RemoteGameConfigTest, EveryRangeIsKeptAtBothEnds) {
    // Holds the defaults between steps. The walk hands out references into this tree, which lets
    // taken() build its expected tree in place.
    RemoteGameConfig tree;
    int checked = 0;
    // The tree read from a text setting field (a member of tree) to value is tree with that one
    // change.
    auto taken = [&](const std::string& path, auto& field, const auto& value) {
        // One capture serves the whole test, so it is emptied before each read; otherwise the
        // lines of earlier refusals would be counted again.
        log.Clear();
        const RemoteGameConfig read = RemoteGameConfig::FromJsonText(TextSetting(path, value));
        EXPECT_TRUE(log.Lines().empty()) << path << " " << json(value).dump();
        // field refers into tree, so writing to it changes the expected tree. The old value must
        // go back afterwards, or later settings would be compared with a tree that carries more
        // than one change.
        const auto saved = field;
        field = value;
        EXPECT_EQ(read, tree) << path << " " << json(value).dump();
        field = saved;
    };
    // Expects an untouched built-in tree and exactly one line, compared in full and not just
    // searched for a part.
    auto refused = [&](const std::string& path, const json& value, const std::string& line) {
        log.Clear();
        EXPECT_EQ(RemoteGameConfig::FromJsonText(TextSetting(path, value)), RemoteGameConfig{})
            << path << " " << value.dump();
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"GameConfig: " + line}) << path;
        ++checked;
    };
    EachSetting(tree, "", [&](const std::string& path, auto& field, const auto& range) {
        using Field = std::decay_t<decltype(field)>;
        // Taken while field still holds its default, because that is the value the error line
        // promises to use.
        const std::string fallback = "; using " + range.Text(field);
        if constexpr (std::is_same_v<Field, bool>) {
            // A bool has no value past its ends, so its other value must be accepted and nothing
            // is refused.
            taken(path, field, !field);
        } else if constexpr (std::is_same_v<Field, int> || std::is_same_v<Field, float>) {
            taken(path, field, range.min);
            taken(path, field, range.max);
            // One step of 1 leaves the range for ints and floats alike: 1..10 is tried with 0 and
            // 11, and the fraction range 0..1 with -1 and 2.
            const Field below = range.min - 1;
            const Field above = range.max + 1;
            const std::string outside =
                " is outside " + range.Text(range.min) + ".." + range.Text(range.max) + fallback;
            refused(path, below, path + " " + range.Text(below) + outside);
            // For Life.Max the line reads "Life.Max 11 is outside 1..10; using 3".
            refused(path, above, path + " " + range.Text(above) + outside);
        } else if constexpr (std::is_same_v<Field, std::string>) {
            // With a limit of 1000 characters, 1000 are taken and 1001 refused.
            taken(path, field, std::string(range.maxLength, 'x'));
            refused(path, std::string(range.maxLength + 1, 'x'),
                    path + " has " + std::to_string(range.maxLength + 1) + " characters, not " +
                        std::to_string(range.minLength) + ".." + std::to_string(range.maxLength) +
                        fallback);
        } else {
            // Round brackets make a list of maxCount equal values; braces would make a list of the
            // two numbers. The longest list with the largest values tests both limits at once.
            taken(path, field, Field(range.maxCount, range.each.max));
            // The values are valid here, so the count alone causes the refusal.
            refused(path, Field(range.maxCount + 1, range.each.min),
                    path + " has " + std::to_string(range.maxCount + 1) + " values, not " +
                        std::to_string(range.minCount) + ".." + std::to_string(range.maxCount) +
                        fallback);
            // Braces make a list of two: the first value is in range and the second one past it,
            // so the line must name index 1, as in "DiamondPercent[1] 101".
            refused(path, Field{range.each.min, range.each.max + 1},
                    path + "[1] " + std::to_string(range.each.max + 1) + " is outside " +
                        std::to_string(range.each.min) + ".." + std::to_string(range.each.max) +
                        fallback);
        }
    });
    // Guards against a walk that skips settings. The 43 numbers of the defaults are refused at two
    // ends, the string once and the list twice: 86 + 1 + 2 = 89.
    EXPECT_GT(checked, 80);
}

// The bounds lie just inside the largest float, so a finite number is accepted and infinity still
// falls outside. NaN compares false with any bound, so a test written as "below min or above max"
// would let it through.
TEST(ConfigRangeTest, ANaNOrAnInfinityIsOutsideEveryRangeOfNumbers) {
    const ConfigRange wide{-3.4e38f, 3.4e38f};
    EXPECT_TRUE(wide.Holds(0));
    EXPECT_FALSE(wide.Holds(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(wide.Holds(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(wide.Holds(-std::numeric_limits<float>::infinity()));
    // Problem gives the bare complaint; the "GameConfig: " prefix and the "; using" ending seen in
    // the log are not part of it.
    EXPECT_EQ(ConfigRange(0.f, 1.f).Problem("Obstacle.SkipPercent", std::nanf("")),
              "Obstacle.SkipPercent nan is outside 0..1");
}

TEST_F(RemoteGameConfigTest, ConfigHoldsTheBuiltInTreeAndTheRoadConstants) {
    // Holds only while no earlier test in the process has left another tree in Config::Remote.
    EXPECT_EQ(Config::Remote, RemoteGameConfig());
    EXPECT_FALSE(Config::IsTestBuild);
    EXPECT_FLOAT_EQ(Config::AudioDelayTime, 0.05f);
    EXPECT_FLOAT_EQ(Config::LaneDistance, 0.35f);
    EXPECT_FLOAT_EQ(Config::ObstacleMoveTime, 4);
    EXPECT_FLOAT_EQ(Config::ObstacleMoveDistance, 40);
    EXPECT_FLOAT_EQ(Config::MonsterDistance, 10);
    EXPECT_FLOAT_EQ(Config::MonsterAnimationDelay, 0.15f);
}

TEST_F(RemoteGameConfigTest, AReplacedTreeIsSeenByTheNextRead) {
    Config::Remote = RemoteGameConfig::FromJsonText(R"({"Life":{"Max":1}})");
    EXPECT_EQ(Config::Remote.Life.Max, 1);
    // Puts the built-in tree back for later tests. The check above is an EXPECT, which does not
    // leave the test on failure, so this line still runs.
    Config::Remote = RemoteGameConfig();
}

}  // namespace
}  // namespace vt
