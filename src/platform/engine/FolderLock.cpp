/*
 * Takes a non-blocking exclusive flock on a file in the folder and keeps its descriptor open until
 * destruction, when closing it gives the lock up. Failures to open or lock are reported through
 * mError.
 */
#include "platform/engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vt {

FolderLock::FolderLock(const std::string& folder) {
    std::error_code code;
    // The result is not checked: a folder that could not be made shows up as the open below
    // failing, for instance with ENOENT.
    std::filesystem::create_directories(folder, code);
    const std::string file = folder + "/" + kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int error = errno;
    // A lock taken on a file opened for reading holds as well; the cause told is the first one.
    if (fd < 0 && (error == EACCES || error == EPERM || error == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        mError = "cannot open " + file + ": " + std::strerror(error);
        mUnwritable = error == ENOENT || error == EACCES || error == EPERM || error == EROFS ||
                      error == ENOSPC || error == EDQUOT;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        mError = errno == EWOULDBLOCK ? "another copy of the game is using " + folder
                                      : "cannot lock " + file + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    // Stored only once the lock is taken, so held() implies the lock and the destructor has
    // nothing to close after a failure.
    mFd = fd;
}

FolderLock::~FolderLock() {
    if (mFd >= 0)
        ::close(mFd);
}

}  // namespace vt
