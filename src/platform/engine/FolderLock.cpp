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
    std::filesystem::create_directories(folder, code);
    const std::string file = folder + "/" + kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        mError = "cannot open " + file + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        mError = errno == EWOULDBLOCK ? "another copy of the game is using " + folder
                                      : "cannot lock " + file + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    mFd = fd;
}

FolderLock::~FolderLock() {
    if (mFd >= 0)
        ::close(mFd);
}

}  // namespace vt
