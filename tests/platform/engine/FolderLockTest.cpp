#include "platform/engine/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "support/ChildProcess.h"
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
// is still refused: that copy may be writing into it. The lock is taken in a child that is no
// root, so that the permissions hold for it as they do for a player.
TEST_P(FolderLockTest, AReadOnlyFolderIsHeldThroughItsLockFileOrElseFoundUnwritable) {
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
    test::GiveToPlayer(data);

    enum Found { kHeld = 1, kUnwritable = 2, kLockFile = 4, kStillRoot = 8 };
    const int found = test::RunInChild([&] {
        if (!test::DropRoot())
            return int{kStillRoot};
        const FolderLock lock(data.string());
        return (lock.held() ? kHeld : 0) | (lock.unwritable() ? kUnwritable : 0) |
               (fs::exists(data / FolderLock::kFileName) ? kLockFile : 0);
    });
    ASSERT_GE(found, 0);
    ASSERT_FALSE(found & kStillRoot);
    EXPECT_EQ((found & kHeld) != 0, folder.held);
    EXPECT_EQ((found & kUnwritable) != 0, folder.unwritable);
    EXPECT_EQ((found & kLockFile) != 0, folder.lockFile);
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
