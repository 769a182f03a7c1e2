#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "support/TempDir.h"

namespace vt {
namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Load((test::AssetsDir() / Font::kUiFontFile).string());
        ASSERT_NE(font, nullptr);
    }
    std::vector<std::string> Lines(const std::string& text, float width) {
        std::vector<std::string> lines;
        for (std::string_view line : font->Lines(text, 30, width))
            lines.emplace_back(line);
        return lines;
    }
    std::shared_ptr<Font> font;
};

// A word wider than the width (a folder's path, a file's name) is cut where it reads best: after
// a '/', '-', '_' or '.', else between characters; every piece fits, and none is lost.
TEST_F(FontTest, AWordWiderThanTheWidthIsCutWhereItReadsBest) {
    struct Case {
        std::string text;
        std::string fitting;  // the width is this text's
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"/home/player/songs", "/home/player/", {"/home/player/", "songs"}},
        {"/home/player/songs", "/home/player/s", {"/home/player/", "songs"}},
        {"Put it in /home/player/songs now",
         "Put it in /home/",
         {"Put it in", "/home/player/", "songs now"}},
        {"satie-gymnopedie_no1.mid", "satie-gymnoped", {"satie-", "gymnopedie_", "no1.mid"}},
        {"WWWWWWWW", "WWW", {"WWW", "WWW", "WW"}},
        {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89",
         "\xC3\x89\xC3\x89",
         {"\xC3\x89\xC3\x89", "\xC3\x89\xC3\x89"}},
        {"W", "", {"W"}},  // one character at least, however narrow
    };
    for (const Case& c : cases) {
        const float width = c.fitting.empty() ? 1 : font->Width(c.fitting, 30) + 0.5f;
        const std::vector<std::string> lines = Lines(c.text, width);
        EXPECT_EQ(lines, c.lines) << c.text << " in the width of " << c.fitting;
        for (const std::string& line : lines) {
            if (line.size() > 1 && !c.fitting.empty()) {
                EXPECT_LE(font->Width(line, 30), width) << line;
            }
        }
    }
}

}  // namespace
}  // namespace vt
