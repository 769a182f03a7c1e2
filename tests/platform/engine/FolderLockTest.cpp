#include "platform/engine/FolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

struct Folder {
    const char* name;
    bool lockFile;      // the folder had a lock file before it became read-only
    bool lockReadOnly;  // and that file is read-only too
    bool heldByOther;   // another copy holds it
    bool held;
    bool unwritable;
};

class FolderLockTest : public ::testing::TestWithParam<Folder> {};

// A read-only folder cannot be spoiled by a copy of the game, but one that another copy holds
// is still refused: that copy may be writing into it.
TEST_P(FolderLockTest, AReadOnlyFolderIsHeldThroughItsLockFileOrElseFoundUnwritable) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permissions say";
    const Folder& folder = GetParam();
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    if (folder.lockFile)
        std::ofstream(data / FolderLock::kFileName);
    if (folder.lockReadOnly)
        fs::permissions(data / FolderLock::kFileName, fs::perms::owner_read);
    std::optional<FolderLock> other;
    if (folder.heldByOther)
        other.emplace(data.string());
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);

    const FolderLock lock(data.string());
    EXPECT_EQ(lock.held(), folder.held) << lock.error();
    EXPECT_EQ(lock.unwritable(), folder.unwritable) << lock.error();
    EXPECT_EQ(fs::exists(data / FolderLock::kFileName), folder.lockFile);
    fs::permissions(data, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderLockTest,
    ::testing::Values(Folder{"NoLockFile", false, false, false, false, true},
                      Folder{"WithItsLockFile", true, false, false, true, false},
                      Folder{"WithAReadOnlyLockFile", true, true, false, true, false},
                      Folder{"HeldByAnother", true, false, true, false, false},
                      Folder{"ReadOnlyAndHeldByAnother", true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
