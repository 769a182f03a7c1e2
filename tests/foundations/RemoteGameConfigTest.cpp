#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "foundations/Config.h"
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

class RemoteGameConfigTest : public ::testing::Test {
protected:
    LogCapture log;
};

TEST_F(RemoteGameConfigTest, TheDefaultTextHoldsEveryMemberWithItsBuiltInValue) {
    const json written = json::parse(RemoteGameConfig().ToJsonText());
    EXPECT_EQ(written, kDefaults) << written.dump(2);
    // Floats stay floats in the text and ints stay ints, so the service sees the right types.
    EXPECT_TRUE(written["Ads"]["MaxGamesBetweenFS"].is_number_float());
    EXPECT_TRUE(written["Ads"]["MaxFailBetweenFS"].is_number_integer());
}

TEST_F(RemoteGameConfigTest, TheTreeReadBackFromTheDefaultTextEqualsTheBuiltInOne) {
    const RemoteGameConfig builtIn;
    EXPECT_EQ(RemoteGameConfig::FromJsonText(builtIn.ToJsonText()), builtIn);
    EXPECT_EQ(RemoteGameConfig::FromJsonText(kDefaults.dump()), builtIn);
    EXPECT_TRUE(log.Lines().empty());
}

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
    void (*change)(RemoteGameConfig&);  // what the text should change in the built-in tree
};

class RemoteGameConfigPartialTest : public RemoteGameConfigTest,
                                    public ::testing::WithParamInterface<PartialCase> {};

TEST_P(RemoteGameConfigPartialTest, ChangesOnlyTheMembersNamed) {
    RemoteGameConfig expected;
    GetParam().change(expected);
    EXPECT_EQ(RemoteGameConfig::FromJsonText(GetParam().text), expected);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}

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
                                      c.LuckyEvent.DiamondPercent = {1, 2};
                                  }}),
    [](const auto& info) { return std::string(info.param.label); });

// Texts the tree cannot take: the defaults stay for what could not be read, one error line says
// what was wrong, and nothing is thrown.
struct BadCase {
    const char* label;
    std::string text;
    void (*change)(RemoteGameConfig&);
    const char* inError;
};

class RemoteGameConfigBadTest : public RemoteGameConfigTest,
                                public ::testing::WithParamInterface<BadCase> {};

TEST_P(RemoteGameConfigBadTest, KeepsTheDefaultsAndLogsOneErrorNamingTheProblem) {
    RemoteGameConfig read;
    EXPECT_NO_THROW(read = RemoteGameConfig::FromJsonText(GetParam().text));
    RemoteGameConfig expected;
    GetParam().change(expected);
    EXPECT_EQ(read, expected);
    ASSERT_EQ(log.Count(Log::Level::Error), 1);
    const std::string line = log.Lines().front().text;
    EXPECT_EQ(line.rfind("GameConfig", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().inError), std::string::npos) << line;
}

auto kNoChange = [](RemoteGameConfig&) {};

INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteGameConfigBadTest,
    ::testing::Values(
        BadCase{"NotJson", "<html>Service unavailable</html>", kNoChange, "syntax error"},
        BadCase{"Empty", "", kNoChange, "syntax error"},
        BadCase{"CutShort", R"({"Life":{"Max":1)", kNoChange, "syntax error"},
        BadCase{"AnArray", "[1,2,3]", kNoChange, "it is an array, not an object"},
        BadCase{"AString", R"("{\"Life\":{}}")", kNoChange, "it is a string, not an object"},
        BadCase{"WrongTypeKeepsOnlyThatDefault", R"({"Life":{"Max":"1","ComboBonus":7}})",
                [](RemoteGameConfig& c) { c.Life.ComboBonus = 7; },
                "Life.Max is a string, not an int"},
        BadCase{"FractionForAnInt", R"({"Life":{"Max":1.5}})", kNoChange, "Life.Max is 1.5"},
        BadCase{"BoolAsNumber", R"({"General":{"UsePauseButton":0}})", kNoChange,
                "General.UsePauseButton is a number, not a bool"},
        BadCase{"RecordAsNumber", R"({"Ads":5,"Life":{"Max":2}})",
                [](RemoteGameConfig& c) { c.Life.Max = 2; }, "Ads is a number, not an object"},
        BadCase{"ListWithAString", R"({"LuckyEvent":{"DiamondPercent":[1,"2",3]}})", kNoChange,
                "LuckyEvent.DiamondPercent[1] is a string"},
        BadCase{"TwoProblemsOneLine", R"({"Life":{"Max":null},"Gift":{"ProgressCount":true}})",
                kNoChange,
                "Gift.ProgressCount is a bool, not an int; Life.Max is null, not an int"},
        BadCase{"DeeplyNested", R"({"Life":{"Max":2},"Extra":)" + std::string(100000, '['),
                kNoChange, "deeper than"},
        BadCase{"DeepButWellFormed",
                R"({"Extra":)" + std::string(70, '[') + std::string(70, ']') + "}", kNoChange,
                "deeper than"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RemoteGameConfigTest, ConfigHoldsTheBuiltInTreeAndTheRoadConstants) {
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
    Config::Remote = RemoteGameConfig();
}

}  // namespace
}  // namespace vt
