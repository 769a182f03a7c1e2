/*
 * Checks how JsonReader copies JSON members into C++ variables and how it words what it refuses.
 * The table-driven part parses a small object, reads its member "m" into one field of a Fields and
 * compares all five fields, so that a refused read and a stray write both show. The tests after it
 * cover nested readers, a root that is not an object, and arrays of objects. A refused member
 * shows up as text in problems() or Summary(), while an absent one leaves no text there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/JsonReader.h"

namespace vt {
namespace {

using nlohmann::json;

// One member read into a field of each kind; the fields start at a recognisable default.
struct Fields {
    int number = -7;
    float fraction = -7.5f;
    // True, because the one row that reads a bool successfully reads false. BoolFromNumber feeds
    // 0, so a silent conversion to false would show here too.
    bool flag = true;
    std::string text = "default";
    // Two elements, so that ListEmpty passes only if the read clears them, and a list refused at
    // its second element must leave {9, 9} rather than a partial {1}.
    std::vector<int> list{9, 9};
};

struct MemberCase {
    const char* label;
    const char* text;  // an object with the member "m"
    Fields expected;
    const char* problem;  // empty: none
};

// The type of the field passed selects what Read accepts. A kind that matches none of the names is
// read as a list. The result of Read is dropped here: the test judges by the fields and the
// problems.
void ReadAll(JsonReader& reader, Fields& fields, const std::string& kind) {
    if (kind == "int")
        reader.Read("m", fields.number);
    else if (kind == "float")
        reader.Read("m", fields.fraction);
    else if (kind == "bool")
        reader.Read("m", fields.flag);
    else if (kind == "string")
        reader.Read("m", fields.text);
    else
        reader.Read("m", fields.list);
}

// Like the helpers below, starts from the defaults and changes one field, so the expected value
// also says that the other four stay untouched.
Fields With(int number) {
    Fields f;
    f.number = number;
    return f;
}
Fields WithFraction(float fraction) {
    Fields f;
    f.fraction = fraction;
    return f;
}
Fields WithFlag(bool flag) {
    Fields f;
    f.flag = flag;
    return f;
}
Fields WithText(std::string text) {
    Fields f;
    f.text = std::move(text);
    return f;
}
Fields WithList(std::vector<int> list) {
    Fields f;
    f.list = std::move(list);
    return f;
}

// The first of the pair is the kind handed to ReadAll, the second the case itself.
class JsonReaderMemberTest : public ::testing::TestWithParam<std::pair<const char*, MemberCase>> {};

TEST_P(JsonReaderMemberTest, ReadsOnlyAMemberOfTheRightType) {
    const auto& [kind, c] = GetParam();
    const json value = json::parse(c.text);
    JsonReader reader(value, "Test");
    Fields fields;
    ReadAll(reader, fields, kind);
    EXPECT_EQ(fields.number, c.expected.number);
    // An exact comparison: 0.35 is parsed as a double and has to narrow to the very value of the
    // literal 0.35f.
    EXPECT_EQ(fields.fraction, c.expected.fraction);
    EXPECT_EQ(fields.flag, c.expected.flag);
    EXPECT_EQ(fields.text, c.expected.text);
    EXPECT_EQ(fields.list, c.expected.list);
    // No problem does not mean that the field was written: IntAbsent and StringFromNull keep the
    // default and still leave the reader ok.
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(reader.ok()) << reader.Summary();
    } else {
        // Exactly one, so a list with a bad element reports m[1] without a second complaint about
        // m. It is an assertion because the next line indexes the vector.
        ASSERT_EQ(reader.problems().size(), 1u);
        EXPECT_EQ(reader.problems()[0], c.problem);
    }
}

// The int rows stand on both sides of the lower limit: -2147483648 is read, -2147483649 refused. A
// whole float such as 3.0 counts as an int, 3.5 does not. Null is a problem for an int and for a
// list element, but for a string it quietly keeps the default.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonReaderMemberTest,
    ::testing::Values(
        std::pair{"int", MemberCase{"Int", R"({"m": 3})", With(3), ""}},
        std::pair{"int", MemberCase{"IntNegative", R"({"m": -2147483648})", With(-2147483648), ""}},
        std::pair{"int", MemberCase{"IntFromWholeFloat", R"({"m": 3.0})", With(3), ""}},
        std::pair{"int",
                  MemberCase{"IntFromFraction", R"({"m": 3.5})", Fields{}, "m is 3.5, not an int"}},
        std::pair{"int", MemberCase{"IntTooLarge", R"({"m": 2147483648})", Fields{},
                                    "m is too large for an int"}},
        std::pair{"int", MemberCase{"IntTooSmall", R"({"m": -2147483649})", Fields{},
                                    "m is too large for an int"}},
        std::pair{"int", MemberCase{"IntFromString", R"({"m": "3"})", Fields{},
                                    "m is a string, not an int"}},
        std::pair{"int",
                  MemberCase{"IntFromNull", R"({"m": null})", Fields{}, "m is null, not an int"}},
        std::pair{"int", MemberCase{"IntAbsent", R"({"other": 1})", Fields{}, ""}},
        std::pair{"float", MemberCase{"Float", R"({"m": 0.35})", WithFraction(0.35f), ""}},
        std::pair{"float", MemberCase{"FloatFromInt", R"({"m": 30})", WithFraction(30), ""}},
        std::pair{"float", MemberCase{"FloatTooLarge", R"({"m": 1e300})", Fields{},
                                      "m is too large for a float"}},
        std::pair{"float", MemberCase{"FloatFromBool", R"({"m": true})", Fields{},
                                      "m is a bool, not a number"}},
        std::pair{"bool", MemberCase{"Bool", R"({"m": false})", WithFlag(false), ""}},
        std::pair{"bool", MemberCase{"BoolFromNumber", R"({"m": 0})", Fields{},
                                     "m is a number, not a bool"}},
        std::pair{"string", MemberCase{"String", R"({"m": "new"})", WithText("new"), ""}},
        std::pair{"string", MemberCase{"StringFromNull", R"({"m": null})", Fields{}, ""}},
        std::pair{"string", MemberCase{"StringFromObject", R"({"m": {}})", Fields{},
                                       "m is an object, not a string"}},
        std::pair{"list", MemberCase{"List", R"({"m": [100, 95, 0]})", WithList({100, 95, 0}), ""}},
        std::pair{"list", MemberCase{"ListEmpty", R"({"m": []})", WithList({}), ""}},
        std::pair{"list", MemberCase{"ListWithAString", R"({"m": [1, "2"]})", Fields{},
                                     "m[1] is a string, not an int"}},
        std::pair{"list", MemberCase{"ListWithANull", R"({"m": [1, null]})", Fields{},
                                     "m[1] is null, not an int"}},
        std::pair{"list", MemberCase{"ListFromNumber", R"({"m": 5})", Fields{},
                                     "m is a number, not an array"}}),
    [](const auto& info) { return std::string(info.param.second.label); });

TEST(JsonReaderTest, NestedReadersShareTheirProblemsAndNameThePath) {
    const json value = json::parse(R"({"Life": {"Max": "three"}, "Ads": 5, "Gift": {}})");
    JsonReader root(value, "GameConfig");
    int max = 3;
    // The child is a temporary, yet its problem is in the root's summary below, with the path
    // joined by a dot: Life.Max.
    root.Child("Life").Read("Max", max);
    int unused = 0;
    // The complaint names Ads, which is a number, and not the member asked of it. A missing
    // parent, as in the next line, fails the read without adding a problem.
    EXPECT_FALSE(root.Child("Ads").Read("DelayBetweenFS", unused));
    EXPECT_FALSE(root.Child("Missing").Read("Anything", unused));
    EXPECT_EQ(max, 3);
    EXPECT_EQ(root.Summary(),
              "GameConfig: Life.Max is a string, not an int; Ads is a number, not an object");
}

TEST(JsonReaderTest, AValueThatIsNotAnObjectReadsNothing) {
    const json value = json::parse("[1, 2]");
    JsonReader reader(value, "GameConfig");
    int field = 4;
    // "0" is a member name here, not an index, so it does not reach the first element. Has and
    // Read both ask, but the summary holds the complaint once.
    EXPECT_FALSE(reader.Has("0"));
    EXPECT_FALSE(reader.Read("0", field));
    EXPECT_EQ(reader.Summary(), "GameConfig: it is an array, not an object");
}

TEST(JsonReaderTest, ElementsAreTheObjectsOfAnArrayInOrder) {
    const json value =
        json::parse(R"({"List": [{"Id": "a"}, 7, {"Id": "b"}], "None": null, "Number": 4})");
    JsonReader reader(value, "Songs");
    std::vector<std::string> ids;
    auto elements = reader.Elements("List");
    ASSERT_TRUE(elements);
    for (JsonReader& element : *elements) {
        std::string id;
        // The string is new in each round, so a failed read would push an empty id instead of
        // repeating the last one.
        element.Read("Id", id);
        ids.push_back(id);
    }
    // The 7 between the objects is skipped without ending the list, and is reported under its
    // place in the array, List[1].
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    // Null and absent both give no elements and no problem; a number gives no elements and a
    // problem.
    EXPECT_FALSE(reader.Elements("None"));
    EXPECT_FALSE(reader.Elements("Absent"));
    EXPECT_FALSE(reader.Elements("Number"));
    EXPECT_EQ(reader.Summary(),
              "Songs: List[1] is a number, not an object; Number is a number, not an array");
}

}  // namespace
}  // namespace vt
