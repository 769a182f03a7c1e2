/*
 * Holds the text helpers to exact bytes: reading names of unknown encoding as UTF-8, escaping
 * invalid names, cutting at a byte limit and keeping text on one line. Reading runs from a table,
 * one test a row. The last test sends a text through the log to show that it arrives there in its
 * one-line form.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Utf8Text.h"

namespace vt {
namespace {

struct FromCase {
    const char* what;
    std::string bytes;
    std::string text;
};

class Utf8TextFromTest : public ::testing::TestWithParam<FromCase> {};

TEST_P(Utf8TextFromTest, ReadsEachKindOfNameAsValidUtf8) {
    const std::string text = Utf8Text::From(GetParam().bytes);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_TRUE(Utf8Text::IsValid(text));
}

const std::string kFffd(Utf8Text::kReplacement);

// In Latin1 the lone FC makes the text invalid as UTF-8, so it is read as a single-byte character
// and becomes C3 BC. In Utf8WithAStrayByte a valid C3 BC comes first, so the FF becomes U+FFFD
// instead. A sequence cut short at the end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Names, Utf8TextFromTest,
    ::testing::Values(
        FromCase{"Ascii", "Fur Elise", "Fur Elise"},
        FromCase{"Utf8", "F\xC3\xBCr Elise \xE2\x99\xAA \xF0\x9F\x8E\xB9",
                 "F\xC3\xBCr Elise \xE2\x99\xAA \xF0\x9F\x8E\xB9"},
        FromCase{"Latin1", "F\xFCr Elise", "F\xC3\xBCr Elise"},
        FromCase{"Latin1AtTheEnd", "Caf\xE9", "Caf\xC3\xA9"},
        FromCase{"Windows1252Quotes", "\x93Rag\x94 \x80 \x85",
                 "\xE2\x80\x9CRag\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\xA6"},
        FromCase{"Windows1252Unused",
                 "a\x81"
                 "b",
                 "a" + kFffd + "b"},
        FromCase{"Utf8CutInTheMiddleOfTheLast", "F\xC3\xBCr \xE2\x99", "F\xC3\xBCr "},
        FromCase{"Utf8CutAfterTwoOfFour", "Song \xF0\x9F", "Song "},
        FromCase{"Utf8WithAStrayByte", "F\xC3\xBCr\xFF Elise", "F\xC3\xBCr" + kFffd + " Elise"},
        FromCase{"Surrogate", "\xC3\xA9\xED\xA0\x80", "\xC3\xA9" + kFffd + kFffd + kFffd},
        FromCase{"Overlong", "\xC3\xA9\xC0\xAF", "\xC3\xA9" + kFffd + kFffd},
        FromCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.what; });

TEST(Utf8TextTest, EscapedKeepsNamesApartAndValid) {
    // Valid text keeps its percent sign. Once a byte has to be escaped, % turns into %25 too, so
    // that it can't be taken for the start of an escape.
    EXPECT_EQ(Utf8Text::Escaped("F\xC3\xBCr 100%.mid"), "F\xC3\xBCr 100%.mid");
    const std::string latin1 = Utf8Text::Escaped("F\xFCr 100%.mid");
    EXPECT_EQ(latin1, "F%FCr 100%25.mid");
    EXPECT_NE(Utf8Text::Escaped("F\xFCr.mid"), Utf8Text::Escaped("F\xFDr.mid"));
    EXPECT_EQ(Utf8Text::Escaped("\xC3\xBC\xC3"), "\xC3\xBC%C3");
}

TEST(Utf8TextTest, CutsOnlyWhereACharacterEnds) {
    const std::string text = "ab\xC3\xBC\xE2\x99\xAA";  // a, b, u-umlaut (2 bytes), a note (3)
    // The note fills bytes 4 to 6, so limits of 5 and 6 fall back to 4; a limit of 3 would split
    // the umlaut and falls back to 2.
    const std::pair<size_t, std::string> cuts[] = {
        {0, ""},           {2, "ab"},         {3, "ab"}, {4, "ab\xC3\xBC"},
        {5, "ab\xC3\xBC"}, {6, "ab\xC3\xBC"}, {7, text}, {100, text},
    };
    for (const auto& [bytes, cut] : cuts)
        EXPECT_EQ(Utf8Text::Cut(text, bytes), cut) << bytes;
}

TEST(Utf8TextTest, OneLineWritesOutWhatWouldSplitALineOrCommandATerminal) {
    EXPECT_EQ(Utf8Text::OneLine("a\nb\r\tc"), "a\\nb\\r\\tc");
    EXPECT_EQ(Utf8Text::OneLine("\x1B[2Jx\x7F\x01"), "\\e[2Jx\\x7F\\x01");
    // The literal is split because a hex escape takes in every hex digit after it and would
    // swallow the 1. C2 9B is U+009B, a control character that terminals may read as ESC [.
    EXPECT_EQ(Utf8Text::OneLine("\xC2\x9B"
                                "1m \xE2\x80\xA8"),
              "\\u009B1m \\u2028");
    EXPECT_EQ(Utf8Text::OneLine("F\xFCr Elise"), "F\xC3\xBCr Elise");
    EXPECT_EQ(Utf8Text::OneLine("plain \xE2\x99\xAA"), "plain \xE2\x99\xAA");
}

TEST(Utf8TextTest, ALogLineWithANewlineInANameStaysOneLine) {
    LogCapture log;
    Log::Info("OwnSongs: evil\n[error] forged.mid is gone");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"OwnSongs: evil\\n[error] forged.mid is gone"});
}

}  // namespace
}  // namespace vt
