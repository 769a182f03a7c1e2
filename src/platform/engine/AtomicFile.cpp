#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/engine/BrowserDisk.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Closes a file descriptor when it goes out of scope, for the paths that give up early.
class FileHandle {
public:
    explicit FileHandle(int fd) : mFd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (mFd >= 0)
            ::close(mFd);
    }
    int get() const { return mFd; }
    // Closes now; false if the close reports an error (a delayed write error shows up here).
    bool Close() { return ::close(std::exchange(mFd, -1)) == 0; }

private:
    int mFd;
};

int OpenForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;  // a write that makes no progress would loop for ever
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool SyncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Folders on file systems that cannot flush them count as flushed.
bool SyncFolder(const fs::path& folder) {
    FileHandle dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    if (!SyncFile(dir.get()) && errno != EINVAL && errno != ENOTSUP)
        return false;
    // In a web page the disk is the browser's IndexedDB, written back only when asked.
    if (!BrowserDisk::Flush()) {
        errno = EIO;
        return false;
    }
    return true;
}

constexpr const char* kKept = "; the file keeps its previous content";

}  // namespace

AtomicFile::Outcome AtomicFile::OutcomeOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Outcome::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Outcome::Full;
        default:
            return Outcome::Failed;
    }
}

void AtomicFile::RemoveLeftover(const std::string& path) {
    std::error_code error;
    fs::remove(TemporaryPathOf(path), error);
}

// The rename is atomic, so until it happens the old file is whole; only a temporary file that is
// entirely on the disk is renamed over it.
AtomicFile::Outcome AtomicFile::Write(std::string_view content) {
    const fs::path folder = fs::path(mPath).parent_path();
    const std::string temporary = TemporaryPathOf(mPath);
    int fd = OpenForWriting(temporary);
    if (fd < 0 && errno == ENOENT && !folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        fd = OpenForWriting(temporary);
    }
    FileHandle file(fd);
    if (file.get() < 0) {
        const int error = errno;
        Report("creating " + temporary, error, kKept);
        return OutcomeOf(error);
    }
    const char* step = nullptr;
    if (!WriteAll(file.get(), content))
        step = "writing ";
    else if (!SyncFile(file.get()))
        step = "flushing ";
    else if (!file.Close())
        step = "closing ";
    else if (::rename(temporary.c_str(), mPath.c_str()) != 0)
        step = "renaming ";
    if (step) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Report(step + temporary, error, kKept);
        return OutcomeOf(error);
    }
    if (!SyncFolder(folder)) {
        // The new content is in place, but a power cut could still bring the old one back.
        const int error = errno;
        Report("flushing the folder after renaming " + temporary, error,
               "; the change may not survive a power cut");
        return Outcome::Failed;
    }
    if (!std::exchange(mLastProblem, {}).empty())
        Log::Info("AtomicFile: " + mPath + " is written again");
    return Outcome::Written;
}

void AtomicFile::Report(const std::string& step, int error, const char* consequence) {
    std::string problem = step + ": " + std::strerror(error);
    if (problem == mLastProblem)
        return;
    Log::Error("AtomicFile: cannot write " + mPath + ": " + problem + consequence);
    mLastProblem = std::move(problem);
}

}  // namespace vt
