#pragma once

#include <string>

namespace vt {

// Holds a folder for one process for as long as it lives: an exclusive lock on a lock file in
// the folder. Two copies of the game on one data folder would each write their own progress over
// the other's; the second copy finds the folder held and stops before it writes anything. The
// lock goes with the process, also when it is killed. A folder that may not be written (read-only,
// or full before it has a lock file) is held through a lock file it already has, or else not
// held but unwritable(): no copy can save into it, so none can spoil another's progress.
class FolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    // Makes the folder if it is not there.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return mFd >= 0; }
    // The folder is not held because nothing can be written into it; the game may still play.
    bool unwritable() const { return mUnwritable; }
    // Why the folder is not held; empty when it is.
    const std::string& error() const { return mError; }

private:
    int mFd = -1;
    std::string mError;
    bool mUnwritable = false;
};

}  // namespace vt
