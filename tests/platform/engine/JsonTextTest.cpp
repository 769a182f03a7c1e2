/*
 * Checks that JsonText turns text into either a value or an error message, within caps on length
 * and nesting depth. One table holds refused texts with a part of the message each must give. The
 * other tests try the edges of the caps, count brackets directly, and send a string with broken
 * UTF-8 through Dump and back through Parse.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/JsonText.h"

namespace vt {
namespace {

// Nested(2) is [[1]], which has a nesting depth of 2.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonTextTest, ParsesAValue) {
    const auto parsed = JsonText::Parse(R"({"Life": {"Max": 1}, "List": [1, "two", null]})");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ((*parsed.value)["Life"]["Max"], 1);
    EXPECT_TRUE(parsed.error.empty());
}

struct Refused {
    const char* label;
    std::string text;
    std::string inError;  // a part of the error message
};

class JsonTextRefusedTest : public ::testing::TestWithParam<Refused> {};

TEST_P(JsonTextRefusedTest, GivesNoValueAndSaysWhy) {
    const auto parsed = JsonText::Parse(GetParam().text);
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find(GetParam().inError), std::string::npos) << parsed.error;
    // The prefix that the JSON library puts before its exception messages must not reach the
    // caller.
    EXPECT_EQ(parsed.error.find("[json.exception"), std::string::npos);
}

// The very deep texts are also unclosed, so expecting "deeper" shows that the depth is refused
// before the syntax. TooLarge is valid JSON of kMaxBytes + 2 bytes, which leaves its length as the
// reason.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonTextRefusedTest,
    ::testing::Values(Refused{"NotJson", "Life: 3", "syntax error"},
                      Refused{"Empty", "", "syntax error"},
                      Refused{"CutShort", R"({"Life": {"Max": 1})", "syntax error"},
                      Refused{"TrailingText", "{} {}", "syntax error"},
                      Refused{"NumberOverflow", "[1e400]", "overflow"},
                      Refused{"InvalidUtf8", "[\"\xFF\"]", "syntax error"},
                      Refused{"TooDeep", Nested(JsonText::kMaxDepth + 1), "deeper than 64"},
                      Refused{"MillionLevels", std::string(1000000, '['), "deeper than 64"},
                      Refused{"MillionObjects",
                              [] {
                                  std::string text;
                                  for (int i = 0; i < 100000; ++i)
                                      text += "{\"a\":";
                                  return text;
                              }(),
                              "deeper"},
                      Refused{"TooLarge", "[" + std::string(JsonText::kMaxBytes, ' ') + "]",
                              "bytes long"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JsonTextTest, TheDepthCapIsInclusive) {
    EXPECT_TRUE(JsonText::Parse(Nested(JsonText::kMaxDepth)));
    EXPECT_FALSE(JsonText::Parse(Nested(3), {JsonText::kMaxBytes, 2}));
    EXPECT_TRUE(JsonText::Parse(Nested(2), {JsonText::kMaxBytes, 2}));
    // Six bytes against a cap of five; the depth of 1 is within its cap of 4.
    EXPECT_FALSE(JsonText::Parse("[1, 2]", {5, 4}));
}

TEST(JsonTextTest, BracketsInsideStringsAreNotNesting) {
    const std::string brackets(1000, '[');
    EXPECT_EQ(JsonText::NestingDepth("[\"" + brackets + "\"]"), 1);
    // The escaped quote does not end the string, so [[[ is not counted, while the escaped
    // backslash lets the next quote end it. After it [, { and the outer [ make 3.
    EXPECT_EQ(JsonText::NestingDepth(R"(["a \" [[[ \\", [{}]])"), 3);
    EXPECT_EQ(JsonText::NestingDepth("42"), 0);
    EXPECT_EQ(JsonText::NestingDepth("]]][]"), 1);  // stray closers do not go below zero
    EXPECT_TRUE(JsonText::Parse("{\"Order\": \"" + brackets + "\"}"));
}

TEST(JsonTextTest, DumpReplacesBadUtf8InsteadOfFailing) {
    // \xC3 opens a two-byte UTF-8 sequence that the string ends before completing; the library's
    // default dump throws on that.
    const nlohmann::json value = {{"Name", std::string("caf\xC3")}};
    std::string text;
    EXPECT_NO_THROW(text = JsonText::Dump(value));
    EXPECT_TRUE(JsonText::Parse(text));
}

}  // namespace
}  // namespace vt
