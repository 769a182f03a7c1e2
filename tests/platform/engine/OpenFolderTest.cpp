/*
 * Puts a recording callback in place of the application's folder opener and checks which of three
 * paths reach it, and in what form.
 */
#include <gtest/gtest.h>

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
        engine->application().SetFolderOpener(
            [this](const std::string& url) { opened.push_back(url); });
    }
    std::vector<std::string> opened;
};

TEST_F(OpenFolderTest, AFolderIsOpenedByItsFileAddressAndAnythingElseIsNot) {
    const std::filesystem::path folder = dataDir.path() / "songs";
    std::filesystem::create_directories(folder);
    std::ofstream(dataDir.path() / "file.txt") << "x";

    EXPECT_TRUE(engine->application().OpenFolder(folder.string()));
    EXPECT_FALSE(engine->application().OpenFolder((dataDir.path() / "file.txt").string()));
    EXPECT_FALSE(engine->application().OpenFolder((dataDir.path() / "missing").string()));
    // Comparing the whole list, not just its first entry, also shows that the plain file and the
    // missing path never reached the opener: one entry, from the first call.
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + folder.string()});
}

}  // namespace
}  // namespace vt
