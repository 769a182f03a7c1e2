/*
 * Runs word lists through the command-line parser and checks either the fields of the result or
 * the text of the refusal. Each test goes through the Parse helper, which hands back an empty
 * optional on refusal and leaves the reason in the error string. Two tables drive the
 * parameterized suites: one pairs bad input with its message, the other pairs a word with its tab.
 * The last test takes its input from the usage text itself, so help and parser are checked against
 * each other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace vt {
namespace {

// Takes the list by value, so the insertion below leaves the caller's list as it was. The words
// are borrowed pointers and must stay valid through the call.
std::optional<CommandLine> Parse(std::vector<const char*> words, std::string& error) {
    // Fills the argv[0] place of a real program start, so the words under test begin at index 1.
    words.insert(words.begin(), "vromtune");
    return CommandLine::Parse(static_cast<int>(words.size()), words.data(), error);
}

// Each screenshot keeps its own time and state; --at before any --screenshot belongs to the
// first, as in "--at 6 --screenshot menu.png".
TEST(CommandLineTest, ScreenshotsKeepTheirOwnTimesAndStates) {
    std::string error;
    // The 6 comes before any screenshot and goes to a.png. LOSE and 0.25 follow b.png and stay
    // with it, although c.png comes next; c.png has nothing after it and keeps the defaults.
    const auto line = Parse({"--at", "6", "--screenshot", "a.png", "--screenshot", "b.png",
                             "--at-state", "LOSE", "--at", "0.25", "--screenshot", "c.png"},
                            error);
    ASSERT_TRUE(line) << error;
    // An assertion that ends the test, because the lines below index three elements.
    ASSERT_EQ(line->screenshots.size(), 3u);
    EXPECT_EQ(line->screenshots[0].file, "a.png");
    EXPECT_EQ(line->screenshots[0].at, 6);
    EXPECT_FALSE(line->screenshots[0].afterState);
    EXPECT_EQ(line->screenshots[1].at, 0.25);
    EXPECT_EQ(line->screenshots[1].afterState, GameMgr::STATE::LOSE);
    EXPECT_EQ(line->screenshots[2].at, 0);
    EXPECT_FALSE(line->screenshots[2].afterState);
    // With screenshots and no --frame-seconds the clock steps by a fixed 1/60 s.
    EXPECT_EQ(line->fixedFrameSeconds(), 1.0 / 60);
}

TEST(CommandLineTest, TheWindowsFramesAndSize) {
    std::string error;
    auto line = Parse({"--frame-seconds", "0.016666667", "--window-size", "270x480"}, error);
    ASSERT_TRUE(line) << error;
    // Compared exactly: the value must keep double precision all the way, as a detour through
    // float would change it.
    EXPECT_EQ(line->fixedFrameSeconds(), 0.016666667);
    EXPECT_EQ(line->windowWidth, 270);
    EXPECT_EQ(line->windowHeight, 480);
    line = Parse({}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->fixedFrameSeconds(), 0) << "the real clock";
}

// The message is compared whole, so rewording one in the parser means changing its row in the
// table.
struct Mistake {
    std::vector<const char*> words;
    const char* error;
};

class CommandLineMistakeTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(CommandLineMistakeTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Parse(GetParam().words, error));
    EXPECT_EQ(error, GetParam().error);
}

// The rows also pin the order of the checks. A bad value is reported before a missing partner:
// "--at -1" alone complains of the number, while "--at 3" alone complains of the missing
// screenshot. Likewise "--headless --screenshot a.png" names the clash with the window, not the
// missing --autoplay. A number must use up its whole word, so "2s" and "12x" fail, and 8x8 is
// refused although it has the right form.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineMistakeTest,
    ::testing::Values(
        Mistake{{"--at", "-1"}, "--at needs a number of seconds"},
        Mistake{{"--at", "2s"}, "--at needs a number of seconds"},
        Mistake{{"--at", "nan"}, "--at needs a number of seconds"},
        Mistake{{"--at-state", "PAUSED"}, "unknown session state PAUSED"},
        Mistake{{"--screenshot", ""}, "--screenshot needs a file name"},
        Mistake{{"--frame-seconds", "0"},
                "--frame-seconds needs a number of seconds above 0, at most 1"},
        Mistake{{"--frame-seconds", "2"},
                "--frame-seconds needs a number of seconds above 0, at most 1"},
        Mistake{{"--headless", "--frame-seconds", "0.02"},
                "--frame-seconds is for the window; the headless clock has its own"},
        Mistake{{"--headless", "--screenshot", "a.png"},
                "--screenshot needs the window; leave out --headless"},
        Mistake{{"--window-size", "540"}, "--window-size needs WIDTHxHEIGHT, e.g. 540x960"},
        Mistake{{"--window-size", "8x8"}, "--window-size needs WIDTHxHEIGHT, e.g. 540x960"},
        Mistake{{"--window-size", "540x960x2"}, "--window-size needs WIDTHxHEIGHT, e.g. 540x960"},
        Mistake{{"--window-size"}, "--window-size needs a value"},
        // A headless game has no player; a song is chosen by the autoplay; a screenshot's time
        // needs a screenshot; a seed wraps no minus sign into a huge number.
        Mistake{{"--headless"}, "--headless needs --autoplay: without a window nobody can play"},
        Mistake{{"--song", "fur-elise"},
                "--song needs --autoplay; in a window the player chooses the song"},
        Mistake{{"--at", "3"}, "--at and --at-state belong to a --screenshot"},
        Mistake{{"--at-state", "LOSE"}, "--at and --at-state belong to a --screenshot"},
        Mistake{{"--seed", "-1"}, "--seed needs a whole number of 0 or more"},
        Mistake{{"--seed", "12x"}, "--seed needs a whole number of 0 or more"},
        Mistake{{"--autoplay", "perfect", "--tab", "insane"},
                "unknown tab insane (suppereasy, easy, medium, hard, expert)"},
        Mistake{{"--autoplay", "perfect", "--tab", ""},
                "unknown tab  (suppereasy, easy, medium, hard, expert)"},
        Mistake{{"--autoplay", "perfect", "--tab", "easyy"},
                "unknown tab easyy (suppereasy, easy, medium, hard, expert)"},
        Mistake{{"--tab", "hard"},
                "--tab needs --autoplay; in a window the player chooses the tab"}));

struct TabCase {
    const char* word;
    NoteTab tab;
};

// A fixture of its own, since a parameterized suite has one parameter type and the mistakes use
// another.
class CommandLineTabTest : public ::testing::TestWithParam<TabCase> {};

// The tabs go by their names, in any case; without --tab the autoplay plays Easy.
TEST_P(CommandLineTabTest, NamesTheTabTheAutoplayPlays) {
    std::string error;
    // The autoplay is needed here, as --tab alone is refused.
    const auto line = Parse({"--autoplay", "perfect", "--tab", GetParam().word}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->tab, GetParam().tab);
}

// A new tab needs a row here and a place in the "unknown tab" messages expected above.
INSTANTIATE_TEST_SUITE_P(Names, CommandLineTabTest,
                         ::testing::Values(TabCase{"suppereasy", NoteTab::SupperEasy},
                                           TabCase{"easy", NoteTab::Easy},
                                           TabCase{"medium", NoteTab::Medium},
                                           TabCase{"Hard", NoteTab::Hard},
                                           TabCase{"EXPERT", NoteTab::Expert}));

// --until ends the autoplay's ride: it needs the autoplay and a time above 0.
TEST(CommandLineTest, UntilEndsTheAutoplaysRideAfterSomeSeconds) {
    std::string error;
    const auto line = Parse({"--autoplay", "perfect", "--until", "40"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_DOUBLE_EQ(line->untilSeconds, 40);
    // 0 means no time limit; given explicitly, it is refused in the loop below.
    EXPECT_DOUBLE_EQ(Parse({"--autoplay", "perfect"}, error)->untilSeconds, 0) << "to the end";
    for (const char* bad : {"0", "-3", "soon"})
        EXPECT_FALSE(Parse({"--autoplay", "perfect", "--until", bad}, error)) << bad;
    EXPECT_FALSE(Parse({"--until", "40"}, error));
    // Matches only part of the message, unlike the mistakes table.
    EXPECT_NE(error.find("--until needs --autoplay"), std::string::npos) << error;
}

TEST(CommandLineTest, WithoutATabTheAutoplayPlaysEasy) {
    std::string error;
    const auto line = Parse({"--autoplay", "perfect", "--song", "fur-elise"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->tab, NoteTab::Easy);
}

// The help and the parser read one table: every option the help lists is taken, with a value
// where the help shows one.
TEST(CommandLineTest, EveryOptionTheHelpListsIsTaken) {
    const std::string usage = CommandLine::Usage();
    size_t listed = 0;
    // Matches only an option that starts a line after two spaces, so one mentioned within a
    // description is passed over.
    for (size_t at = usage.find("\n  --"); at != std::string::npos;
         at = usage.find("\n  --", at + 1)) {
        // Skips the newline and the two spaces: a match at 10 gives 13, the first dash.
        const size_t start = at + 3;
        const size_t end = usage.find(' ', start);
        const std::string name = usage.substr(start, end - start);
        // One space after the name means a value follows, as in "--at SECONDS"; two or more mean
        // the description begins. The usage text must keep this layout.
        const bool takesValue = usage[end + 1] != ' ';
        // "1" has to do as a number, a file name or a song. An option that accepts only certain
        // words or a set form needs its own branch here.
        const std::string value = name == "--autoplay"      ? "perfect"
                                  : name == "--window-size" ? "540x960"
                                  : name == "--at-state"    ? "RESULT"
                                  : name == "--tab"         ? "expert"
                                                            : "1";
        // Points into name and value, which both live until the end of this pass.
        std::vector<const char*> words{name.c_str()};
        if (takesValue)
            words.push_back(value.c_str());
        // The options that only work with another.
        if (name == "--headless" || name == "--song" || name == "--tab" || name == "--until")
            words.insert(words.end(), {"--autoplay", "perfect"});
        if (name == "--at" || name == "--at-state")
            words.insert(words.end(), {"--screenshot", "a.png"});
        std::string error;
        EXPECT_TRUE(Parse(words, error)) << name << ": " << error;
        if (takesValue) {
            EXPECT_FALSE(Parse({name.c_str()}, error)) << name << " without its value";
        }
        ++listed;
    }
    // Without this floor, a change in the help's layout could leave the loop with no matches and
    // the test would pass having checked nothing.
    EXPECT_GE(listed, 15u);
}

}  // namespace
}  // namespace vt
