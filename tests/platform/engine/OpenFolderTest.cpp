/*
 * Checks how the application passes a folder to the desktop, copies text to a clipboard and finds
 * programs. The fixture puts a recorder in place of the opener, so a test can read which addresses
 * were passed on and choose the answer given back. The PATH test changes the environment of the
 * whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class OpenFolderTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The function reads opens at the time of the call, so a test can still change the answer
        // after SetUp.
        engine->application().SetFolderOpener([this](const std::string& url) {
            opened.push_back(url);
            return opens;
        });
    }
    std::vector<std::string> opened;
    bool opens = true;
};

TEST_F(OpenFolderTest, AFolderIsOpenedByItsFileAddressAndAnythingElseIsNot) {
    const std::filesystem::path folder = dataDir.path() / "songs";
    std::filesystem::create_directories(folder);
    std::ofstream(dataDir.path() / "file.txt") << "x";

    EXPECT_TRUE(engine->application().OpenFolder(folder.string()));
    EXPECT_FALSE(engine->application().OpenFolder((dataDir.path() / "file.txt").string()));
    EXPECT_FALSE(engine->application().OpenFolder((dataDir.path() / "missing").string()));
    // One entry after three calls: the file and the missing path were turned down without asking
    // the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + folder.string()});
}

// A desktop without a file manager's opener (no xdg-open), or a game without a window: the
// folder is there, but nothing showed it.
TEST_F(OpenFolderTest, AFolderNothingCouldOpenIsNotOpened) {
    const std::filesystem::path folder = dataDir.path() / "songs";
    std::filesystem::create_directories(folder);
    opens = false;
    EXPECT_FALSE(engine->application().OpenFolder(folder.string()));
    // The opener was asked once and said no, so the false above is its answer, not a failed folder
    // check.
    EXPECT_EQ(opened.size(), 1u);
    engine->application().SetFolderOpener({});
    EXPECT_FALSE(engine->application().OpenFolder(folder.string()));
}

TEST_F(OpenFolderTest, TheClipboardTakesATextOnlyWhereThereIsOne) {
    EXPECT_FALSE(engine->application().CopyToClipboard("/home/player/songs"));
    std::string copied;
    engine->application().SetClipboard([&copied](const std::string& text) { copied = text; });
    EXPECT_TRUE(engine->application().CopyToClipboard("/home/player/songs"));
    EXPECT_EQ(copied, "/home/player/songs");
}

// Whether the desktop has xdg-open is whether a program of the name is on the PATH, to be run.
TEST_F(OpenFolderTest, AProgramIsFoundOnThePathOnlyWhereItCanBeRun) {
    EXPECT_TRUE(Application::FindsProgram("sh"));
    EXPECT_FALSE(Application::FindsProgram("no-such-program-anywhere"));
    EXPECT_FALSE(Application::FindsProgram("/bin/sh")) << "a name, not a path";
    // Copied into a string, since setenv may invalidate what getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::filesystem::path bin = dataDir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "opener") << "#!/bin/sh\n";
    setenv("PATH", (bin.string() + ":/nowhere").c_str(), 1);
    EXPECT_FALSE(Application::FindsProgram("opener")) << "not executable";
    std::filesystem::permissions(bin / "opener", std::filesystem::perms::owner_all);
    EXPECT_TRUE(Application::FindsProgram("opener"));
    // Found a moment ago and now missing: the search follows the PATH of the moment, which no
    // longer lists the folder of sh.
    EXPECT_FALSE(Application::FindsProgram("sh"));
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace vt
